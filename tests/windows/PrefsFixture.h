/*
 * Each test gets process-wide state that is set up anew: SetUp points the config folder at a
 * temporary directory, loads the preferences and fills the hook registry with lambdas that write
 * into the fixture's members. A test opens the window through prefs(), works its controls by
 * object name and reads the outcome with stored(). TearDown closes the windows before it replaces
 * the hooks, because those lambdas hold this and must not be called once the fixture is gone.
 */
#pragma once
// A preferences window on the offscreen platform, with the preference file in a temporary
// config folder, the chord browser playing through a silent player, and the window's hooks
// recording what they are asked: MIDI set-ups, beeps, dialogs, update reminders and the
// update checks of a stand-in connection.
#include "MainWindow.h"
#include "PrefsHooks.h"
#include "PrefsToolbar.h"
#include "PrefsVersionCheck.h"
#include "newPrefs.h"
#include "ovGlobalToolbox_windows.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include "plst_PropertyList.h"
#include <QCoreApplication>
#include <QStackedWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Stands in for the shell's update check: records the checks and answers when told.
class FakeVersionCheck : public PrefsVersionCheck {
public:
    // The counter belongs to the caller and must outlive this object, since the destructor writes
    // to it.
    explicit FakeVersionCheck(int* alive) : alive(alive) { ++*alive; }
    ~FakeVersionCheck() override { --*alive; }
    void checkUpdates() override { ++checks; }
    QString NewVersion() const override { return QStringLiteral("9.1"); }
    QString ReleaseNotes() const override { return QStringLiteral("Faster chords."); }
    // checkUpdates() only counts, so a check stays pending until the test calls this; the callback
    // then runs before answer() returns.
    virtual void answer(int code) {
        if (onFinished)
            onFinished(code);
    }
    int checks = 0;
    int* alive;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ovPrefsLayer::loadPrefs();
        // The key is present in each test from here on, so the window shows this false and not a
        // default.
        ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), false);
        // With no duration, a test can read a window's size straight after changing it.
        ovGlobalToolbox::setSmoothResizeDuration(0);
        MainWindow::setPlayerFactory(
            [] { return std::make_unique<ovNotePlayer>(nullptr, nullptr); });
        PrefsHooks::Registry& h = PrefsHooks::registry();
        h = PrefsHooks::Registry{};
        h.setUpMIDI = [this] { ++midiSetUps; };
        h.beep = [this] { ++beeps; };
        h.showMessage = [this](const PrefsHooks::Message& m) { messages.push_back(m); };
        h.showUpdateWindow = [this](const QString& v, const QString& notes) {
            reminders << v + QStringLiteral(" / ") + notes;
        };
        h.makeVersionCheck = [this]() -> std::unique_ptr<PrefsVersionCheck> {
            auto c = std::make_unique<FakeVersionCheck>(&checksAlive);
            // Ownership goes to the caller of the hook. The raw pointer dangles once that caller
            // drops the check, so consult checksAlive before using it.
            check = c.get();
            return c;
        };
    }

    void TearDown() override {
        if (newPrefs* p = newPrefs::existing())
            p->close();
        if (MainWindow* b = MainWindow::existing())
            b->close();
        // Closed windows wait for a deferred delete, which is delivered here while the hooks and
        // the player factory still stand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindow::setPlayerFactory(nullptr);
        PrefsHooks::registry() = PrefsHooks::Registry{};
        ovGlobalToolbox::setSmoothResizeDuration(200);
        ovPrefsLayer::preferences()->Clear();
    }

    static newPrefs* prefs() { return newPrefs::instance(); }

    // Opens the window if there is none. An unknown name or a wrong type records a failure and
    // still returns null.
    template <typename W> static W* control(const char* name) {
        W* w = newPrefs::instance()->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static QString stored(const char* key) {
        auto p = ovPrefsLayer::preferences();
        return p->HasKey(QLatin1String(key)) ? p->GetItemAsString(QLatin1String(key))
                                             : QStringLiteral("<none>");
    }

    static PrefsToolbarButton* button(const QString& pane) {
        PrefsToolbar* bar = newPrefs::instance()->PrefsToolbar1();
        for (int i = 0; i < bar->itemCount(); ++i)
            if (bar->item(i)->pane == pane)
                return bar->item(i);
        return nullptr;
    }

    // The panes' buttons that are pushed, by pane id.
    static QStringList pushed() {
        QStringList out;
        PrefsToolbar* bar = newPrefs::instance()->PrefsToolbar1();
        for (int i = 0; i < bar->itemCount(); ++i)
            if (bar->item(i)->isChecked())
                out << bar->item(i)->pane;
        return out;
    }

    QTemporaryDir config;
    int midiSetUps = 0;
    int beeps = 0;
    std::vector<PrefsHooks::Message> messages;
    QStringList reminders;
    FakeVersionCheck* check = nullptr;
    int checksAlive = 0;
};
