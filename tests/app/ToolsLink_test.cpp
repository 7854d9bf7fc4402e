// The shell's links to the tool windows: the Tools menu and the browser's tools menu open them,
// and a dropped result row becomes a chord only while the reverse lookup holds that row.
#include "App.h"
#include "BrowserLink.h"
#include "MainWindow.h"
#include "PrefsHooks.h"
#include "PrefsLink.h"
#include "ShellFixture.h"
#include "ToolsLink.h"
#include "metronome.h"
#include "ovKeyboardCanvas.h"
#include "reverseLookup.h"
#include "tempoFinder.h"
#include <QApplication>

namespace {

class ToolsLinkTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        BrowserLink::install();
        ToolsLink::install();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellFixture::TearDown();
    }
};

struct ToolCase {
    const char* row;
    bool (App::*menuAction)();
    std::function<QWidget*()> existing;
};

TEST_F(ToolsLinkTest, TheToolsMenuAndTheBrowsersRowsOpenEachTool) {
    const ToolCase cases[] = {
        {"Reverse Lookup", &App::ToolsReverseLookup_Action,
         [] { return reverseLookup::existing(); }},
        {"Metronome", &App::ToolsMetronome_Action, [] { return metronome::existing(); }},
        {"Tempo Finder", &App::ToolsTempoFinder_Action, [] { return tempoFinder::existing(); }},
    };
    for (const ToolCase& c : cases) {
        ASSERT_EQ(c.existing(), nullptr) << c.row;
        EXPECT_TRUE((App::instance()->*c.menuAction)()) << c.row;
        QWidget* opened = c.existing();
        ASSERT_NE(opened, nullptr) << c.row;
        EXPECT_TRUE(opened->isVisible()) << c.row;
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(c.existing(), nullptr) << c.row;
        MainWindow::instance()->tmenu_Action(QLatin1String(c.row));
        ASSERT_NE(c.existing(), nullptr) << c.row;
        EXPECT_TRUE(c.existing()->isVisible()) << c.row;
    }
}

TEST_F(ToolsLinkTest, ADroppedRowIsAChordOnlyWhileTheLookupHoldsIt) {
    const auto& result = AppHooks::registry().reverseLookupResult;
    ASSERT_TRUE(result);
    EXPECT_EQ(result(0), nullptr) << "no window, no chord, and no window opened";
    EXPECT_EQ(reverseLookup::existing(), nullptr);
    reverseLookup* lookup = reverseLookup::instance();
    for (int key : {1, 5, 8, 10})
        lookup->toggleKey(key);
    EXPECT_EQ(result(1), lookup->getResult(1));
    EXPECT_EQ(result(2), nullptr);
    EXPECT_EQ(result(-1), nullptr);
}

} // namespace

namespace {

// A new key colour from the preferences reaches the reverse lookup's keyboard while it is open.
TEST_F(ToolsLinkTest, PreferencesFindTheLookupKeyboardOnlyWhileItIsOpen) {
    PrefsLink::install();
    const auto& keyboard = PrefsHooks::registry().reverseLookupKeyboard;
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard(), nullptr);
    reverseLookup* lookup = reverseLookup::instance();
    lookup->Show();
    EXPECT_EQ(keyboard(), lookup->chooseyBoard());
    EXPECT_EQ(keyboard()->objectName(), "chooseyBoard");
    lookup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(keyboard(), nullptr);
}

} // namespace
