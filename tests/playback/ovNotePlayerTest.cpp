// The chord player's note and silence sequences, timed by a virtual clock and recorded in
// place of the synthesizer.
#include "ovNotePlayer.h"
#include "VirtualClock.h"
#include "ovArpTimer.h"
#include "ovPrefsLayer.h"
#include "ovSilenceTimer.h"
#include "support/RecordingSchedule.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <bitset>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

class RecordingPlayer : public ovNotePlayer {
public:
    // Without a virtual clock the timers run on the event loop and every entry is at time 0.
    explicit RecordingPlayer(VirtualClock* clock) : ovNotePlayer(nullptr, clock), myClock(clock) {}

    void PlayNote(int note, int velocity) override {
        myNotes.push_back({myClock ? myClock->now() : 0, note, velocity});
    }

    // "t:on n v" per started note and "t:off n m ..." per run of notes ended at one time.
    QStringList log() const {
        QStringList out;
        for (size_t i = 0; i < myNotes.size();) {
            const Played& p = myNotes[i++];
            if (p.velocity > 0) {
                out << QStringLiteral("%1:on %2 %3").arg(p.time).arg(p.note).arg(p.velocity);
                continue;
            }
            QString off = QStringLiteral("%1:off %2").arg(p.time).arg(p.note);
            for (; i < myNotes.size() && myNotes[i].velocity == 0 && myNotes[i].time == p.time; ++i)
                off += QStringLiteral(" %1").arg(myNotes[i].note);
            out << off;
        }
        return out;
    }
    void clearLog() { myNotes.clear(); }

    struct Played {
        long long time;
        int note;
        int velocity;
    };
    const std::vector<Played>& played() const { return myNotes; }

private:
    VirtualClock* myClock;
    std::vector<Played> myNotes;
};

class NotePlayerSequence : public ::testing::Test {
protected:
    void SetUp() override { ovPrefsLayer::setPrefInteger("velocity", 110); }

    static ovChordPtr chord(const QString& type, int root = 1, int octave = 4) {
        return std::make_shared<ovChord>(root, type, 0, octave);
    }

    VirtualClock clock; // outlives the player and its timers
    RecordingPlayer player{&clock};
};

TEST_F(NotePlayerSequence, KeyToMidiNote) {
    struct Case {
        int key, octave, note;
    } cases[] = {{1, 4, 48}, {36, 4, 83}, {1, 0, 0}, {36, 7, 119}, {10, 4, 57}};
    for (const Case& c : cases) {
        player.clearLog();
        player.playKey(c.key, c.octave);
        player.silenceKey(c.key, c.octave);
        EXPECT_EQ(player.log(), QStringList({QStringLiteral("0:on %1 110").arg(c.note),
                                             QStringLiteral("0:off %1").arg(c.note)}))
            << "key " << c.key << " octave " << c.octave;
    }
}

TEST_F(NotePlayerSequence, AbsurdOctavesNeverWrapIntoTheMidiRange) {
    // 32-bit wrap-round would turn these into notes 48, 0, 71, 0 and 23.
    struct Case {
        int key, octave;
    } cases[] = {{1, 1073741828}, {1, -1073741820}, {24, 1073741828}, {1, INT_MIN}, {36, INT_MAX}};
    for (const Case& c : cases) {
        RecordingPlayer p(&clock);
        p.playKey(c.key, c.octave);
        p.silenceKey(c.key, c.octave);
        p.playChord(chord("Major", 1, c.octave), 0);
        const QStringList log = p.log();
        ASSERT_EQ(log.size(), 5);
        for (const QString& entry : log) {
            const int note = entry.section(QLatin1Char(' '), 1, 1).toInt();
            EXPECT_TRUE(note < 0 || note > 127) << entry.toStdString() << " octave " << c.octave;
        }
    }
}

TEST_F(NotePlayerSequence, VelocityIsReadForEveryNote) {
    ovPrefsLayer::setPrefInteger("velocity", 90);
    player.playChordArpeggio(chord("Major"), 1200, false);
    clock.advance(300);
    ovPrefsLayer::setPrefInteger("velocity", 40);
    clock.advance(300);
    EXPECT_EQ(player.log(), QStringList({"300:on 48 90", "600:off 48", "600:on 52 40"}));
}

TEST_F(NotePlayerSequence, BlockChordEndsAfterItsLength) {
    player.playChord(chord("Major 7"), 1200);
    clock.advance(5000);
    EXPECT_EQ(player.log(), QStringList({"0:on 48 110", "0:on 52 110", "0:on 55 110", "0:on 59 110",
                                         "1200:off 48 52 55 59"}));
    EXPECT_EQ(player.pendingSilences(), 0);
}

TEST_F(NotePlayerSequence, BlockChordWithoutLengthSoundsUntilSilenced) {
    player.playChord(chord("Major"), 0);
    EXPECT_EQ(clock.pending(), 0);
    clock.advance(10000);
    EXPECT_EQ(player.log(), QStringList({"0:on 48 110", "0:on 52 110", "0:on 55 110"}));
}

TEST_F(NotePlayerSequence, EarlierSilenceTimerCutsALaterChord) {
    player.playChord(chord("Major"), 1200);
    clock.advanceTo(1000);
    player.playChord(chord("Minor", 3), 1200);
    clock.advance(5000);
    // The later chord's own silencing at 2200 finds nothing sounding and sends nothing.
    EXPECT_EQ(player.log(),
              QStringList({"0:on 48 110", "0:on 52 110", "0:on 55 110", "1000:on 50 110",
                           "1000:on 53 110", "1000:on 57 110", "1200:off 48 50 52 53 55 57"}));
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(NotePlayerSequence, Arpeggios) {
    struct Case {
        const char* type;
        bool hold;
        QStringList expected;
    } cases[] = {
        {"Major",
         false,
         {"300:on 48 110", "600:off 48", "600:on 52 110", "900:off 52", "900:on 55 110",
          "1200:off 55"}},
        {"Major 7",
         false,
         {"240:on 48 110", "480:off 48", "480:on 52 110", "720:off 52", "720:on 55 110",
          "960:off 55", "960:on 59 110", "1200:off 59"}},
        {"Major",
         true,
         {"300:on 48 110", "600:off 48", "600:on 52 110", "900:off 52", "900:on 55 110",
          "1200:off 55", "1200:on 48 110", "1200:on 52 110", "1200:on 55 110",
          "2400:off 48 52 55"}},
    };
    for (const Case& c : cases) {
        VirtualClock caseClock;
        RecordingPlayer p(&caseClock);
        p.playChordArpeggio(chord(c.type), 1200, c.hold);
        caseClock.advance(10000);
        EXPECT_EQ(p.log(), c.expected) << c.type << (c.hold ? " held" : "");
        EXPECT_EQ(caseClock.pending(), 0) << "the arpeggio timer stops after its last step";
    }
}

TEST_F(NotePlayerSequence, ArpeggioPeriodIsRoundedToWholeMilliseconds) {
    // Five tones in 1000 ms: 166.67 ms per step.
    player.playChordArpeggio(chord("Major 9"), 1000, false);
    ASSERT_NE(player.arp(), nullptr);
    EXPECT_EQ(player.arp()->Period(), 167);
}

TEST_F(NotePlayerSequence, ChordWithoutTones) {
    // Legal: no note, and the timers still run their course.
    player.playChord(chord("no such type"), 500);
    player.playChordArpeggio(chord("no such type"), 700, true);
    EXPECT_EQ(player.pendingSilences(), 1);
    clock.advanceTo(700);
    EXPECT_EQ(player.pendingSilences(), 1) << "the held empty chord's, ending at 1400";
    clock.advance(5000);
    EXPECT_TRUE(player.log().isEmpty());
    EXPECT_EQ(player.pendingSilences(), 0);
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(NotePlayerSequence, SuperSilenceStopsAHeldArpeggio) {
    player.playChordArpeggio(chord("Major"), 1200, true);
    clock.advanceTo(650);
    player.superSilence();
    clock.advance(10000);
    EXPECT_EQ(player.log(),
              QStringList({"300:on 48 110", "600:off 48", "600:on 52 110", "650:off 52"}));
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(NotePlayerSequence, SuperSilenceStopsPendingSilenceTimers) {
    player.playChord(chord("Major"), 1200);
    clock.advanceTo(500);
    player.superSilence();
    player.playChord(chord("Minor", 3), 2000);
    clock.advance(10000);
    EXPECT_EQ(player.log(), QStringList({"0:on 48 110", "0:on 52 110", "0:on 55 110",
                                         "500:off 48 52 55", "500:on 50 110", "500:on 53 110",
                                         "500:on 57 110", "2500:off 50 53 57"}));
}

TEST_F(NotePlayerSequence, NewArpeggioStopsTheOneItReplaces) {
    player.playChordArpeggio(chord("Major"), 1200, true);
    clock.advanceTo(400);
    player.playChordArpeggio(chord("Minor", 3), 800, false);
    clock.advanceTo(700);
    player.superSilence();
    clock.advance(10000);
    // Neither the replaced arpeggio's steps nor its held chord come back after Stop.
    EXPECT_EQ(player.log(),
              QStringList({"300:on 48 110", "600:off 48", "600:on 50 110", "700:off 50"}));
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(NotePlayerSequence, OneSilenceTimerServesEveryChord) {
    for (int i = 0; i < 200; ++i) {
        player.playChord(chord("Major"), 500);
        clock.advance(1000);
    }
    EXPECT_EQ(player.pendingSilences(), 0);
    EXPECT_EQ(clock.pending(), 0);
    player.playChord(chord("Major"), 500);
    player.playChord(chord("Major"), 800);
    EXPECT_EQ(player.pendingSilences(), 2);
    EXPECT_EQ(clock.pending(), 1);
}

TEST_F(NotePlayerSequence, AFloodOfChordsRunsOnOneTimerAndEndsRightAfterTheLastChord) {
    // Ten chords a millisecond for 3 s, 1200 ms each, as a flood of scripting calls plays them:
    // every silencing, on the one timer, ends what sounds and nothing else, and the sound ends
    // with the first silencing due after the last chord.
    const QString types[] = {"Major", "Minor 7", "7"};
    int chords = 0;
    for (int ms = 0; ms < 3000; ++ms) {
        clock.advanceTo(ms);
        for (int k = 0; k < 10; ++k, ++chords)
            player.playChord(chord(types[chords % 3], 1 + chords % 12), 1200);
        ASSERT_LE(clock.pending(), 1) << ms;
    }
    clock.advance(5000);
    std::bitset<128> sounding;
    long long lastOn = -1, lastOff = -1;
    for (const auto& p : player.played()) {
        if (p.velocity > 0) {
            sounding.set(std::size_t(p.note));
            lastOn = p.time;
            continue;
        }
        ASSERT_TRUE(sounding.test(std::size_t(p.note))) << p.time << ": off " << p.note;
        sounding.reset(std::size_t(p.note));
        lastOff = p.time;
    }
    EXPECT_TRUE(sounding.none());
    EXPECT_EQ(lastOn, 2999);
    EXPECT_EQ(lastOff, 3000);
    EXPECT_EQ(player.pendingSilences(), 0);
    EXPECT_EQ(clock.pending(), 0);
}

// A player on a sample clock (48 samples a millisecond of the virtual clock, 40 ms ahead).
class NotePlayerScheduled : public ::testing::Test {
protected:
    void SetUp() override {
        ovPrefsLayer::setPrefInteger("velocity", 110);
        player.setSchedule(schedule);
    }
    // "sample:on n" per started note and "sample:off n m ..." per run of note offs placed on one
    // sample, as heard.
    QStringList heard() {
        QStringList out;
        std::optional<std::int64_t> offAt;
        for (const auto& p : schedule->placed()) {
            if (p.cancelled)
                continue;
            if (p.velocity > 0) {
                out << QStringLiteral("%1:on %2").arg(p.sample).arg(p.note);
                offAt.reset();
            } else if (offAt == p.sample) {
                out.last() += QStringLiteral(" %1").arg(p.note);
            } else {
                out << QStringLiteral("%1:off %2").arg(p.sample).arg(p.note);
                offAt = p.sample;
            }
        }
        return out;
    }

    VirtualClock clock;
    std::shared_ptr<RecordingSchedule> schedule =
        std::make_shared<RecordingSchedule>([this] { return clock.now() * 1000; }, 1920);
    ovNotePlayer player{nullptr, &clock};
};

TEST_F(NotePlayerScheduled, AChordOnAKnownSampleIsPlacedWholeWithoutATimer) {
    // However long the event loop is kept busy afterwards, nothing of it is left to a timer:
    // 250 ms arpeggio steps of 12 000 samples, the held chord for 1000 ms of 48 000. A silence
    // placed ahead ends every note placed since the last Stop, as the player cannot know
    // which of them still sound then.
    struct Case {
        const char* what;
        std::function<void(ovNotePlayer&)> play;
        QStringList heard;
    } const cases[] = {
        {"block chord",
         [](ovNotePlayer& p) { p.playChord(std::make_shared<ovChord>(1, "Major", 0, 4), 500); },
         {"1920:on 48", "1920:on 52", "1920:on 55", "25920:off 48 52 55"}},
        {"arpeggio",
         [](ovNotePlayer& p) {
             p.playChordArpeggio(std::make_shared<ovChord>(1, "Major", 0, 4), 1000, false);
         },
         {"13920:on 48", "25920:off 48", "25920:on 52", "37920:off 48 52", "37920:on 55",
          "49920:off 48 52 55"}},
        {"arpeggio and held chord",
         [](ovNotePlayer& p) {
             p.playChordArpeggio(std::make_shared<ovChord>(1, "Major", 0, 4), 1000, true);
         },
         {"13920:on 48", "25920:off 48", "25920:on 52", "37920:off 48 52", "37920:on 55",
          "49920:off 48 52 55", "49920:on 48", "49920:on 52", "49920:on 55", "97920:off 48 52 55"}},
    };
    for (const Case& c : cases) {
        player.superSilence();
        schedule->clear();
        {
            NotePlayer::At at(player, 1920);
            c.play(player);
        }
        EXPECT_EQ(player.soundSample(), std::nullopt) << c.what << ": the step's sample ends";
        EXPECT_EQ(clock.pending(), 0) << c.what;
        EXPECT_EQ(heard(), c.heard) << c.what;
    }
}

TEST_F(NotePlayerScheduled, SuperSilenceTakesBackWhatIsNotYetHeard) {
    {
        NotePlayer::At at(player, 1920);
        player.playChord(std::make_shared<ovChord>(1, "Major", 0, 4), 500);
        player.playChordArpeggio(std::make_shared<ovChord>(3, "Minor", 0, 4), 1000, true);
    }
    clock.advanceTo(260); // the first arpeggio step is rendered at 290 ms
    player.superSilence();
    const std::size_t placedAtStop = schedule->placed().size();
    clock.advance(10000);
    EXPECT_EQ(heard(), QStringList({"1920:on 48", "1920:on 52", "1920:on 55"}));
    EXPECT_EQ(schedule->placed().size(), placedAtStop) << "nothing placed after the stop";

    // While a step plays, only what lies on its sample or later is taken back.
    schedule->clear();
    const std::int64_t now = schedule->nextSample();
    {
        NotePlayer::At at(player, now + 1920);
        player.playChordArpeggio(std::make_shared<ovChord>(1, "Major", 0, 4), 1000, false);
    }
    clock.advance(250); // step one placed
    {
        NotePlayer::At at(player, now + 1920 + 12000 + 1);
        player.superSilence();
    }
    clock.advance(10000);
    EXPECT_EQ(heard(), QStringList({QStringLiteral("%1:on 48").arg(now + 13920),
                                    QStringLiteral("%1:off 48 52 55").arg(now + 13921)}));
}

TEST(NotePlayerOnEventLoop, HeldArpeggioRunsToItsEnd) {
    ovPrefsLayer::setPrefInteger("velocity", 110);
    RecordingPlayer player(nullptr);
    player.playChordArpeggio(std::make_shared<ovChord>(1, "Major", 0, 4), 80, true);
    // Runs until the held chord has been silenced (a loaded machine may be slow), then a little
    // longer so that a stray late step would show.
    const auto finished = [&] {
        return player.arp()->Mode() == Timer::ModeOff && player.pendingSilences() == 0;
    };
    QElapsedTimer elapsed;
    elapsed.start();
    while (!finished() && elapsed.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 done = elapsed.elapsed();
    while (elapsed.elapsed() < done + 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(player.log(), QStringList({"0:on 48 110", "0:off 48", "0:on 52 110", "0:off 52",
                                         "0:on 55 110", "0:off 55", "0:on 48 110", "0:on 52 110",
                                         "0:on 55 110", "0:off 48 52 55"}));
    EXPECT_EQ(player.pendingSilences(), 0);
    EXPECT_EQ(player.arp()->Mode(), Timer::ModeOff);
}

} // namespace
