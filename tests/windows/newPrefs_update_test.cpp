// The Updates pane with a stand-in update check: the date of the last check, Check now and the
// answers, and a check under way when the window closes.
#include "PrefsFixture.h"
#include "platform/Date.h"
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

QString today() {
    return QStringLiteral("last checked ") +
           QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

class UpdatePaneTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Answers stamp the date as the shell's check does: only a version found is a check.
        PrefsHooks::registry().makeVersionCheck = [this]() -> std::unique_ptr<PrefsVersionCheck> {
            auto c = std::make_unique<StampingCheck>(&checksAlive);
            check = c.get();
            return c;
        };
    }
    struct StampingCheck : FakeVersionCheck {
        using FakeVersionCheck::FakeVersionCheck;
        void answer(int code) override {
            if (code == 0 || code == 5)
                ovPrefsLayer::preferences()->Add(QStringLiteral("lastUpdateCheck"),
                                                 platform::Date::now());
            FakeVersionCheck::answer(code);
        }
    };
    static QString shown() { return control<QLabel>("lastUpdateDisplay")->text(); }
};

TEST_F(UpdatePaneTest, TheLabelShowsTheStoredDateOrNothing) {
    struct Case {
        const char* what;
        std::function<void()> store;
        QString label;
    };
    const Case cases[] = {
        {"absent", [] {}, QString()},
        {"a date",
         [] {
             auto d = std::make_shared<platform::Date>();
             d->setSqlText(QStringLiteral("2024-03-05 10:20:30"));
             ovPrefsLayer::preferences()->Add(QStringLiteral("lastUpdateCheck"), d);
         },
         QStringLiteral("last checked ") +
             QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat)},
        // Of another kind: no check on record, never a failed cast.
        {"a string",
         [] { ovPrefsLayer::setPrefString(QStringLiteral("lastUpdateCheck"), "yesterday"); },
         QString()},
        {"an integer",
         [] { ovPrefsLayer::setPrefInteger(QStringLiteral("lastUpdateCheck"), 20240305); },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ovPrefsLayer::preferences()->Remove(QStringLiteral("lastUpdateCheck"));
        c.store();
        prefs();
        EXPECT_EQ(shown(), c.label);
        prefs()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The value of another kind is left as it was.
    EXPECT_EQ(stored("lastUpdateCheck"), QStringLiteral("20240305"));
}

TEST_F(UpdatePaneTest, CheckNowStartsACheckAndSaysItIsUnderWayUntilTheAnswer) {
    prefs();
    EXPECT_EQ(shown(), QString());
    control<QPushButton>("PushButton1")->click();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->checks, 1);
    EXPECT_EQ(shown(), QStringLiteral("checking…"));
    // Pressed again while the first is under way: asked again.
    control<QPushButton>("PushButton1")->click();
    EXPECT_EQ(check->checks, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(UpdatePaneTest, EachAnswerGetsItsOwnResponse) {
    newPrefs* w = prefs();
    control<QPushButton>("PushButton1")->click();

    check->answer(5);
    EXPECT_EQ(shown(), today());
    EXPECT_EQ(reminders, QStringList{QStringLiteral("9.1 / Faster chords.")});
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());

    check->answer(0);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, PrefsHooks::Message::Icon::Note);
    EXPECT_EQ(messages[0].message, QStringLiteral("You're up-to-date!"));
    EXPECT_EQ(
        messages[0].explanation,
        QStringLiteral("You have the latest version of Orvella and do not need to be update."));
    EXPECT_EQ(messages[0].sheetOf, w);
    EXPECT_EQ(shown(), today());

    // A failure says so in the pane, over a date that would read as a check.
    for (int code : {1, 2, 3, 4}) {
        SCOPED_TRACE(code);
        messages.clear();
        check->answer(code);
        EXPECT_EQ(shown(), QStringLiteral("the last check failed"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, PrefsHooks::Message::Icon::Caution);
        EXPECT_EQ(messages[0].message, QStringLiteral("Update Error"));
        EXPECT_TRUE(messages[0].explanation.startsWith(
            QStringLiteral("An error has occured in the update-checking process. You should "
                           "visit our website at ")));
        EXPECT_TRUE(messages[0].explanation.endsWith(
            QStringLiteral(" to check manually. Sorry for the inconvenience.")));
        EXPECT_EQ(messages[0].sheetOf, w);
    }
    EXPECT_EQ(beeps, 5);
    EXPECT_EQ(reminders.size(), 1);
}

TEST_F(UpdatePaneTest, ACheckUnderWayEndsWithTheWindow) {
    prefs();
    control<QPushButton>("PushButton1")->click();
    ASSERT_EQ(checksAlive, 1);
    prefs()->close();
    // Gone at the close itself, before the window is destroyed, so no answer can reach it.
    EXPECT_EQ(checksAlive, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdatePaneTest, TheAutomaticCheckBoxOnlyStoresTheChoice) {
    prefs();
    auto* box = control<QCheckBox>("upcheck");
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(stored("autoupdate"), QStringLiteral("true"));
    box->click();
    EXPECT_EQ(stored("autoupdate"), QStringLiteral("false"));
    EXPECT_EQ(check->checks, 0);
    // Check now still works with the automatic check off.
    control<QPushButton>("PushButton1")->click();
    EXPECT_EQ(check->checks, 1);
}

TEST_F(UpdatePaneTest, WithoutAnUpdateCheckCheckNowOnlyRefreshesTheLabel) {
    PrefsHooks::registry().makeVersionCheck = nullptr;
    prefs();
    EXPECT_EQ(prefs()->prupdate(), nullptr);
    control<QPushButton>("PushButton1")->click();
    EXPECT_EQ(shown(), QString());
    EXPECT_TRUE(messages.empty());
}

} // namespace
