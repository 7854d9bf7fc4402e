/*
 * Fills the chord-type popup from one fixed list: opening it drops the old rows, adds the list
 * again and only then selects the starting row, so the selection has rows to land on.
 */
#include "ovChordTypeMenu.h"
#include "ovChordTypeConstants.h"

ovChordTypeMenu::ovChordTypeMenu(QWidget* parent) : bqSpiffyPopup(parent) {}

// Separators are rows too, so a row index counts them: "Major" is 0, "Minor add 9" is 9, the first
// separator is 10 and "6" is 11. Adding, removing or moving an entry changes which chord type a
// given initialSetting selects for the rows after it.
QStringList ovChordTypeMenu::rowTexts() {
    const QString sep = QStringLiteral("-");
    return {QStringLiteral("Major"),
            QStringLiteral("Minor"),
            QStringLiteral("dim"),
            QStringLiteral("aug"),
            QStringLiteral("Major b5"),
            QStringLiteral("sus 2"),
            QStringLiteral("sus 4"),
            QStringLiteral("5"),
            QStringLiteral("add 9"),
            QStringLiteral("Minor add 9"),
            sep,
            QStringLiteral("6"),
            QStringLiteral("Minor 6"),
            QStringLiteral("6 sus4"),
            QStringLiteral("6 add 9"),
            QStringLiteral("Minor 6 add 9"),
            sep,
            QStringLiteral("7"),
            QStringLiteral("7 sus4"),
            QStringLiteral("dim 7"),
            ovChordTypeConstants::augSevenType(),
            QStringLiteral("7 b5"),
            QStringLiteral("Major 7"),
            QStringLiteral("Major 7 sus4"),
            QStringLiteral("Minor 7"),
            QStringLiteral("Minor 7 b5"),
            QStringLiteral("Minor Major 7"),
            sep,
            QStringLiteral("9"),
            QStringLiteral("9 sus4"),
            QStringLiteral("Major 9"),
            QStringLiteral("Major 9 sus4"),
            QStringLiteral("Minor 9"),
            QStringLiteral("Minor Major 9"),
            sep,
            QStringLiteral("11"),
            QStringLiteral("Major 11"),
            QStringLiteral("Minor 11"),
            sep,
            QStringLiteral("13"),
            QStringLiteral("Major 13"),
            QStringLiteral("Minor 13")};
}

void ovChordTypeMenu::buildMenu() {
    // Without this, a second opening would add another 42 rows below the first ones.
    DeleteAllRows();
    for (const QString& row : rowTexts())
        AddRow(row);
}

void ovChordTypeMenu::Open() {
    buildMenu();
    if (useInitialSetting)
        setListIndex(initialSetting);
}
