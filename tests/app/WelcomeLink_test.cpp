// The shell's side of the first-run window and the about box: the Edit menu's About item, the
// first-run hook, and no automatic update check before the first run is answered.
#include "App.h"
#include "LanguageStuff.h"
#include "MenuBar2.h"
#include "WelcomeFixture.h"
#include "WelcomeHooks.h"
#include "WelcomeLink.h"
#include "about2.h"
#include "welcomeWindow.h"
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

using WelcomeLinkTest = WelcomeFixture;

TEST_F(WelcomeLinkTest, TheEditMenusAboutItemOpensOneAboutBoxWithTheProgramsVersion) {
    WelcomeLink::install();
    MenuBar2* bar = MenuBar2::instance();
    if (!bar->isBound(QStringLiteral("about")))
        ApplicationAddMenuHandlers();
    MenuItem* about = bar->item(QStringLiteral("about"));
    EXPECT_EQ(about->Parent(), bar->item(QStringLiteral("EditMenu")));

    bar->performAction(about);
    about2* box = about2::existing();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->versdis->text(), QStringLiteral("Version %1.%2.%3 (%4)")
                                        .arg(App::MajorVersion)
                                        .arg(App::MinorVersion)
                                        .arg(App::BugVersion)
                                        .arg(App::NonReleaseVersion));
    bar->performAction(about);
    EXPECT_EQ(about2::existing(), box);
}

TEST_F(WelcomeLinkTest, TheFirstRunHookShowsTheWelcomeWindowInTheUsersLanguage) {
    WelcomeLink::install();
    ASSERT_TRUE(AppHooks::registry().showFirstRun);
    AppHooks::registry().showFirstRun();
    welcomeWindow* w = welcomeWindow::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->nx->text(), LanguageStuff::lNext());
    EXPECT_EQ(w->StaticText2->text(), LanguageStuff::lButFirst());
}

TEST_F(WelcomeLinkTest, NoAutomaticUpdateCheckRunsBeforeTheFirstRunIsAnswered) {
    int checks = 0;
    AppHooks::registry().automaticUpdateCheck = [&] { ++checks; };
    WelcomeLink::install();
    const auto& check = AppHooks::registry().automaticUpdateCheck;

    ovPrefsLayer::preferences()->Remove(QStringLiteral("firstRun"));
    check();
    ovPrefsLayer::setPrefBoolean(QStringLiteral("firstRun"), true);
    check();
    EXPECT_EQ(checks, 0);
    ovPrefsLayer::setPrefBoolean(QStringLiteral("firstRun"), false);
    check();
    EXPECT_EQ(checks, 1);
}

} // namespace
