/*
 * Lays out a headline, a body text and one OK button, and funnels both a click and the Return or
 * Enter key into one closing step. Callers fill the public labels and may name a second window to
 * close after the sheet. Assistive technology gets its name for the sheet from the headline label
 * at the moment it asks, so the name follows later changes of the text.
 */
#include "MiniDialogSheet.h"
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace EdgeLocks;

namespace {

QFont systemFont(int points, bool bold) {
    QFont f = QApplication::font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QLabel* messageLabel(const QString& name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText); // messages may hold any text, never markup
    return label;
}

// A reader meets the sheet as it meets the desktop's message boxes: as an alert, here named by
// its headline, whose labels it reads out.
class SheetAccessible : public QAccessibleWidget {
public:
    explicit SheetAccessible(MiniDialogSheet* sheet)
        : QAccessibleWidget(sheet, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const MiniDialogSheet*>(widget())->ht->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* sheetFace(const QString& className, QObject* o) {
    // Qt offers class names to each factory; a null answer leaves the object to the other
    // factories and to Qt's own interfaces.
    if (className == QLatin1String("MiniDialogSheet"))
        return new SheetAccessible(static_cast<MiniDialogSheet*>(o));
    return nullptr;
}

} // namespace

MiniDialogSheet::MiniDialogSheet() : bqSpiffyWindow(334, 165, Qt::Dialog) {
    static const bool faceInstalled = [] {
        QAccessible::installFactory(&sheetFace);
        return true;
    }();
    (void)faceInstalled;
    setObjectName(QStringLiteral("MiniDialogSheet"));
    setWindowTitle(QStringLiteral("Message"));
    setShowsMenuBar(false);
    setZoomIcon(false);
    setContentMinimumSize(64, 64);
    setContentMaximumSize(32000, 32000);

    ht = place(messageLabel(QStringLiteral("ht"), QStringLiteral("Alert"), systemFont(13, true)),
               20, 14, 294, 22, LockLeft | LockTop | LockRight);
    // Body and button end at the same right edge: 20 + 294 = 245 + 69 = 314, which leaves 20 of
    // the 334 wide window.
    bt = place(
        messageLabel(QStringLiteral("bt"), QStringLiteral("Message Text"), systemFont(11, false)),
        20, 37, 294, 76, LockAll);
    PushButton1 =
        place(new QPushButton(QStringLiteral("OK")), 245, 125, 69, 20, LockRight | LockBottom);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setFont(systemFont(13, false));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &MiniDialogSheet::PushButton1_Action);
}

void MiniDialogSheet::PushButton1_Action() {
    // Copied to a local first, so nothing is read from the sheet once it has closed. The QPointer
    // turns null if that window is destroyed meanwhile.
    QPointer<QWidget> after = tocloseafter;
    close();
    if (after)
        after->close();
}

void MiniDialogSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through the button, so a disabled button ignores the key as well.
        PushButton1->click();
        return;
    }
    bqSpiffyWindow::keyPressEvent(event);
}
