#pragma once
// The chord-type popup: 37 types in six groups with a separator ("-") between groups, 42 rows
// in all, in the program's own order (the augmented seventh, "aug 7" with its carriage return,
// is here though the catalogue lacks it).
#include "bqSpiffyPopup.h"

class ovChordTypeMenu : public bqSpiffyPopup {
    Q_OBJECT
public:
    explicit ovChordTypeMenu(QWidget* parent = nullptr);

    int initialSetting = 0;
    bool useInitialSetting = true;

    // The control's opening: builds the rows, then selects initialSetting when asked to.
    void Open();
    // Removes every row and adds the 42 rows.
    void buildMenu();

    // The row texts buildMenu adds, separators as "-".
    static QStringList rowTexts();
};
