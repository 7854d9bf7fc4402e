/*
 * Fills a popup menu with plain text rows and reports the chosen one by its text. The owner calls
 * rebuild(), adds rows in its Build slot, then calls Open(), which does not rebuild by itself.
 */
#include "RebuildableCCM.h"
#include <QAction>
#include <QCursor>

RebuildableCCM::RebuildableCCM(QWidget* parent) : QMenu(parent) {
    connect(this, &QMenu::triggered, this,
            [this](QAction* a) { Q_EMIT Action(a->data().toString()); });
}

void RebuildableCCM::AddRow(const QString& text) {
    // A row's text is shown as it is: "&" is no mnemonic marker here.
    QAction* a = addAction(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
    // Keeps the unescaped text for Action and List: "A & B" is stored as it is, though the
    // action's own text is "A && B".
    a->setData(text);
}

void RebuildableCCM::AddSeparator() {
    addSeparator();
}

void RebuildableCCM::DeleteAllRows() {
    clear();
}

int RebuildableCCM::RowCount() const {
    // Separators count as rows.
    return int(actions().size());
}

QString RebuildableCCM::List(int row) const {
    const QList<QAction*> rows = actions();
    if (row < 0 || row >= rows.size())
        return QString();
    return rows[row]->isSeparator() ? QStringLiteral("-") : rows[row]->data().toString();
}

void RebuildableCCM::rebuild() {
    DeleteAllRows();
    Q_EMIT Build();
}

void RebuildableCCM::Open() {
    exec(QCursor::pos());
}
