/*
 * Diverts what the windows would do to the outside world into counters and lists on the fixture.
 * SetUp loads preferences, progressions and chord types, then installs the hooks and a message box
 * handler; openWelcome() shows the window under test. Results are read back from three places: the
 * store through storedBoolean(), the file on disk through fileText() and the progression list
 * through titles(). TearDown destroys the windows first and only then resets the registries, the
 * handler and the shared list.
 */
#pragma once
// The first-run window and the about box on the offscreen platform, with preferences in a
// temporary config folder, the compiled examples installed from the source tree, and hooks
// that record quitting, opened addresses and update checks.
#include "AppIconCanvas.h"
#include "BrowserHooks.h"
#include "MainWindow.h"
#include "VirtualClock.h"
#include "WelcomeHooks.h"
#include "about2.h"
#include "ovChordTypeConstants.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include "ovProgression.h"
#include "ovProgressionManager.h"
#include "ovWindowList.h"
#include "platform/MessageHook.h"
#include "plst_BooleanProperty.h"
#include "plst_PropertyList.h"
#include "progSheet.h"
#include "welcomeWindow.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ovPrefsLayer::loadPrefs();
        ovProgressionManager::loadFromPrefs();
        ovChordTypeConstants::loadAllTypes();
        // Players receive the address of the fixture's own clock, so they have to be gone before
        // the fixture is destroyed.
        MainWindow::setPlayerFactory(
            [this] { return std::make_unique<ovNotePlayer>(nullptr, &clock); });

        BrowserHooks::registry() = BrowserHooks::Registry{};
        BrowserHooks::registry().quitApplication = [this] { ++browserQuits; };
        BrowserHooks::registry().startUpdateCheck = [this] { ++updateChecks; };

        WelcomeHooks::Registry& hooks = WelcomeHooks::registry();
        hooks = WelcomeHooks::Registry{};
        hooks.quitApplication = [this] { ++quits; };
        hooks.openUrl = [this](const QUrl& address) { opened << address; };
        hooks.installExamples = [this] {
            const progSheet* sheet = progSheet::existing();
            // Noted while the install runs, because the sheet may have closed by the time a test
            // can look. It is true only for a visible sheet whose parent is the welcome window.
            sheetDuringInstall =
                sheet && sheet->isVisible() && sheet->parentWidget() == welcomeWindow::existing();
            sheetText = sheet ? sheet->StaticText1->text() : QString();
            ++installs;
            const QDir examples(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples"));
            // entryList() returns bare names, sorted by name by default, so the examples load in a
            // steady order and filePath() has to put the folder back in front.
            for (const QString& name : examples.entryList({QStringLiteral("*.ovprog")}))
                ovProgressionManager::loadOVProg(examples.filePath(name), false);
        };
        // The earlier handler is kept for TearDown to restore, since the new one captures this.
        previousMessages =
            platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
    }

    void TearDown() override {
        if (welcomeWindow* w = welcomeWindow::existing())
            w->close();
        if (about2* a = about2::existing())
            a->close();
        if (MainWindow* b = MainWindow::existing())
            b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindow::setPlayerFactory(nullptr);
        BrowserHooks::registry() = BrowserHooks::Registry{};
        WelcomeHooks::registry() = WelcomeHooks::Registry{};
        platform::setMessageBoxHandler(previousMessages);
        // The list is static, so progressions left in it would show up in the next test's
        // titles().
        ovProgressionManager::Progressions.clear();
    }

    welcomeWindow* openWelcome() {
        welcomeWindow* w = welcomeWindow::instance();
        w->Show();
        return w;
    }

    // The stored value, or nothing when the key is absent (reading through the store would
    // insert it).
    static std::optional<bool> storedBoolean(const char* key) {
        auto prefs = ovPrefsLayer::preferences();
        if (!prefs->HasKey(QLatin1String(key)))
            return std::nullopt;
        // A value of another type fails the cast and is reported like an absent key, which keeps a
        // stored false distinct from both.
        auto node =
            std::dynamic_pointer_cast<plst_BooleanProperty>(prefs->GetItem(QLatin1String(key)));
        if (!node)
            return std::nullopt;
        return node->GetValue();
    }

    // Goes to the disk and not to the store in memory, so it shows what was really saved. A file
    // that cannot be opened gives the same empty text as an empty one.
    QString fileText() const {
        QFile f(ovPrefsLayer::prefsFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static QStringList titles() {
        QStringList out;
        for (const auto& p : ovProgressionManager::Progressions)
            out << p->getTitle();
        return out;
    }

    QTemporaryDir config;
    VirtualClock clock;
    int quits = 0;
    int browserQuits = 0;
    int updateChecks = 0;
    int installs = 0;
    bool sheetDuringInstall = false;
    QString sheetText;
    QList<QUrl> opened;
    QStringList messages;
    platform::MessageBoxHandler previousMessages;
};
