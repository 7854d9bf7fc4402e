// The menus from the keyboard in the chord browser itself: Alt with a menu's underlined letter
// opens it, while the browser keeps Alt with the arrows and Space for its own keys.
#include "AppServices.h"
#include "MainWindow.h"
#include "MenuBar2.h"
#include "ShellFixture.h"
#include <QMenu>
#include <QTest>

namespace {

class KeyboardAccess : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        FrameworkServices::install(std::make_shared<AppServices>());
        MenuBar2::instance();
        browser = MainWindow::instance();
        browser->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    }
    void TearDown() override {
        closeMenu();
        ShellFixture::TearDown();
    }
    static std::string openMenu() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? menu->title().toStdString() : std::string();
    }
    static void closeMenu() {
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000))
            ADD_FAILURE() << "the menu did not close";
    }
    MainWindow* browser = nullptr;
};

TEST_F(KeyboardAccess, AltWithAMenuLetterOpensThatMenuAndLeavesTheChordAlone) {
    const struct {
        Qt::Key key;
        const char* menu;
    } rows[] = {{Qt::Key_F, "&File"},
                {Qt::Key_E, "&Edit"},
                {Qt::Key_T, "&Tools"},
                {Qt::Key_W, "&Window"},
                {Qt::Key_F, "&File"}};
    const QString chord = browser->activeChord->spellNotes();
    for (const auto& r : rows) {
        // As the window system delivers it, and as a widget receives it.
        for (bool throughWindow : {true, false}) {
            if (throughWindow)
                QTest::keyClick(browser->windowHandle(), r.key, Qt::AltModifier);
            else
                QTest::keyClick(browser, r.key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([] { return !openMenu().empty(); }, 2000)) << r.menu;
            EXPECT_EQ(openMenu(), r.menu);
            closeMenu();
        }
    }
    // F and E are also root letters: with Alt they went to the menus only.
    EXPECT_EQ(browser->activeChord->spellNotes(), chord);
}

TEST_F(KeyboardAccess, AltWithTheArrowsStillInvertsTheChordAndOtherLettersOpenNothing) {
    const QString before = browser->activeChord->spellNotes();
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(openMenu().empty());
    EXPECT_NE(browser->activeChord->spellNotes(), before);
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(browser->activeChord->spellNotes(), before);
    // No menu underlines Y.
    QTest::keyClick(browser, Qt::Key_Y, Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_TRUE(openMenu().empty());
}

} // namespace
