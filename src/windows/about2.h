#pragma once
// The about box: the icon, the program's name, its version line, and links to the product
// page and to a new mail to support. Centred each time it opens; closing destroys it.
#include "WelcomeHooks.h"
#include "bqSpiffyWindow.h"

class AppIconCanvas;
class QFrame;
class QLabel;

class about2 : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The open box, or a new one (not yet shown) when none is open.
    static about2* instance();
    static about2* existing();

    // "Version 4.1.0 (3)": major.minor.bug and the non-release number.
    static QString versionLine(const WelcomeHooks::Version& v);
    // The addresses the two links open.
    static QUrl productPage();
    static QUrl supportMail();

    QFrame* Placard1 = nullptr;
    AppIconCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* versdis = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;

protected:
    void Open() override;

private:
    about2();
};
