/*
 * Gives browser tests a MainWindow whose player writes down its calls and notes instead of
 * sounding them, and whose quit, beep, update check and message boxes end up in counters and
 * lists. SetUp installs the player factory and the hooks before any window exists; a test then
 * calls browser() and reads the records. TearDown destroys the windows first and only then removes
 * what they may still call. Timing in the player runs on the fixture's virtual clock.
 */
#pragma once
// A chord browser on the offscreen platform with a note player that records what it is asked
// to play, and hooks that record the quit, the alert sound and the update check.
#include "BrowserHooks.h"
#include "MainWindow.h"
#include "VirtualClock.h"
#include "bqSpiffyPopup.h"
#include "infoWin.h"
#include "ovChordTypeMenu.h"
#include "ovKeyboardCanvas.h"
#include "ovNotePlayer.h"
#include "ovOctaveControl.h"
#include "ovPrefsLayer.h"
#include "platform/MessageHook.h"
#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

// Records the player's calls as text ("chord 1200", "arp 1200 hold", "key 48 on", "silence
// all"), and the MIDI notes they send.
class RecordingPlayer : public ovNotePlayer {
public:
    // The log is borrowed and has to outlive the player. The clock is passed on to the base class,
    // so the test's own clock drives its timing.
    explicit RecordingPlayer(QStringList* log, TimerClock* clock)
        : ovNotePlayer(nullptr, clock), myLog(log) {}

    // Logged before the real method runs, so the chord's line stands ahead of any key lines that
    // the base class causes.
    void playChord(const ovChordPtr& chord, int duration) override {
        *myLog << QStringLiteral("chord %1 %2").arg(describe(chord)).arg(duration);
        ovNotePlayer::playChord(chord, duration);
    }
    void playChordArpeggio(const ovChordPtr& chord, int total, bool hold) override {
        *myLog << QStringLiteral("arp %1 %2%3")
                      .arg(describe(chord))
                      .arg(total)
                      .arg(hold ? QStringLiteral(" hold") : QString());
        ovNotePlayer::playChordArpeggio(chord, total, hold);
    }
    void superSilence() override {
        *myLog << QStringLiteral("superSilence");
        ovNotePlayer::superSilence();
    }
    // Does not call the base class, so nothing is sent on to sound. Velocity 0 is MIDI's other way
    // of ending a note and is therefore not counted as a note on.
    void PlayNote(int note, int velocity) override {
        if (velocity > 0)
            notesOn << note;
    }
    // Single keys are logged only when asked: chords sound through them too.
    void playKey(int key, int octave) override {
        // Turns a key counted from 1 within its octave into one number: key 1 in octave 4 gives 1
        // + 48 - 1 = 48.
        if (logKeys)
            *myLog << QStringLiteral("key %1 on").arg(key + 12 * octave - 1);
        ovNotePlayer::playKey(key, octave);
    }
    void silenceKey(int key, int octave) override {
        if (logKeys)
            *myLog << QStringLiteral("key %1 off").arg(key + 12 * octave - 1);
        ovNotePlayer::silenceKey(key, octave);
    }

    QList<int> notesOn;
    bool logKeys = false;

private:
    // A null chord gives an empty text, so a call without a chord can be logged too.
    static QString describe(const ovChordPtr& c) {
        return c ? QStringLiteral("%1/%2").arg(c->getRoot()).arg(c->getType()) : QString();
    }
    QStringList* myLog;
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPreferences();
        // The factory hands over ownership and keeps a plain pointer in recorder, which is valid
        // only as long as that player lives.
        MainWindow::setPlayerFactory([this] {
            auto p = std::make_unique<RecordingPlayer>(&playLog, &clock);
            recorder = p.get();
            return p;
        });
        BrowserHooks::Registry& h = BrowserHooks::registry();
        // Starts from an empty registry, so a hook left by an earlier test cannot answer in this
        // one.
        h = BrowserHooks::Registry{};
        h.quitApplication = [this] { ++quits; };
        h.beep = [this] { ++beeps; };
        h.startUpdateCheck = [this] { ++updateChecks; };
        previousMessages =
            platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
    }

    void TearDown() override {
        if (infoWin* i = infoWin::existing())
            i->close();
        if (MainWindow* w = MainWindow::existing())
            w->close();
        // Destroys the closed windows now, while the log, the clock and the hooks they use still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindow::setPlayerFactory(nullptr);
        BrowserHooks::registry() = BrowserHooks::Registry{};
        platform::setMessageBoxHandler(previousMessages);
    }

    // The keys these tests set, back to absent.
    static void resetPreferences() {
        // Preferences outlive a test, so a test that sets a key not listed here would pass its
        // value on to the next one.
        for (const char* key : {"keycolor", "keysize", "opacity", "noteLength", "playMethod",
                                "instrument", "autoupdate", "acceptMidiAsRoot", "playRootMidi",
                                "resflat", "spellsimple", "w-main-p", "w-infopal-p"})
            ovPrefsLayer::preferences()->Remove(QLatin1String(key));
    }

    MainWindow* browser() {
        MainWindow* w = MainWindow::instance();
        w->player(); // the recorder, without waiting for the first paint
        // Drops whatever was logged while the window opened, so a test sees only the calls it
        // caused.
        playLog.clear();
        return w;
    }

    // Lit keys as "key:state:label".
    static QStringList litKeys(const ovKeyboardCanvas* kk) {
        QStringList out;
        // Keys count from 1 up to and including kKeys, and state "0" means unlit. Key 13 in state
        // "1" with the label C becomes "13:1:C". State and label are filled in by one arg call, so
        // a percent sign in the first is not taken for a place marker.
        for (int k = 1; k <= ovKeyboardCanvas::kKeys; ++k)
            if (kk->sequenceStates[k] != QLatin1String("0"))
                out << QStringLiteral("%1:%2:%3")
                           .arg(k)
                           .arg(kk->sequenceStates[k], kk->sequenceText[k]);
        return out;
    }

    VirtualClock clock;
    QStringList playLog;
    // Null until the window asks the factory for a player, which browser() brings about.
    RecordingPlayer* recorder = nullptr;
    QStringList messages;
    int quits = 0;
    int beeps = 0;
    int updateChecks = 0;
    platform::MessageBoxHandler previousMessages;
};
