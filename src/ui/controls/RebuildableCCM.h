#pragma once
// A contextual menu whose rows are made afresh before each showing: rebuild() empties it and
// asks the owner, through Build, for the rows that fit the moment.
#include <QMenu>
#include <QString>

class RebuildableCCM : public QMenu {
    Q_OBJECT
public:
    explicit RebuildableCCM(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void AddSeparator();
    void DeleteAllRows();
    // Row texts in order; separators read "-".
    int RowCount() const;
    QString List(int row) const;

    // Removes every row, then raises Build; does not show the menu.
    void rebuild();
    // Shows the menu at the mouse and returns once it has closed; a chosen row raises Action.
    void Open();

Q_SIGNALS:
    void Build();
    // The chosen row's text.
    void Action(const QString& item);
};
