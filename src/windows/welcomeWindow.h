#pragma once
// The first-run window: three pages that ask whether to install the example progressions and
// whether to check for updates automatically, then say goodbye. Finish stores both answers,
// installs the examples when asked, writes the preference file and opens the chord browser.
// Nothing is stored before Finish; closing the window any other way ends the program, so the
// next start asks again.
#include "bqSpiffyWindow.h"

class AppIconCanvas;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class welcomeWindow : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The open window, or a new one (not yet shown) when none is open.
    static welcomeWindow* instance();
    static welcomeWindow* existing();

    // Captions and enabling of nx and prev for the page shown.
    void updateButtons();

    void nx_Action();
    void prev_Action();

    AppIconCanvas* Canvas1 = nullptr;
    QWidget* Rectangle1 = nullptr;
    QPushButton* nx = nullptr;
    QPushButton* prev = nullptr;
    QStackedWidget* pswitch = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QRadioButton* yesinstall = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* StaticText4 = nullptr;
    QRadioButton* yesupdate = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLabel* lasttext = nullptr;

protected:
    void Open() override;
    void Close() override;

private:
    welcomeWindow();
    void finish();

    bool finished = false;
};
