// Playing a progression on a virtual clock: the step lengths by tempo, beats and "playMethod",
// looping and stopping at the end, Pause, and a change of progression stopping playback; and,
// with a sample clock, where the steps' notes are placed, when the table shows them, and what
// stopping takes back.
#include "EditorFixture.h"
#include "Timer.h"
#include "support/RecordingSchedule.h"
#include <QRegularExpression>
#include <functional>
#include <numeric>

class EditorPlayback : public EditorTest {
protected:
    progressionsWindow* editorPlaying(const ovProgressionPtr& p) {
        progressionsWindow* w = editorWith({p});
        select(w, 0);
        browser();
        return w;
    }
    // Runs the clock in 1 ms steps and notes every chord the player was given.
    QStringList runFor(int ms) {
        QStringList steps;
        const std::int64_t start = clock.now();
        for (int t = 0; t < ms; ++t) {
            const int before = playLog.size();
            clock.advance(1);
            for (int i = before; i < playLog.size(); ++i)
                if (playLog[i].startsWith(QLatin1String("chord")) ||
                    playLog[i].startsWith(QLatin1String("arp")))
                    steps << QStringLiteral("%1 %2").arg(clock.now() - start).arg(playLog[i]);
        }
        return steps;
    }
};

TEST_F(EditorPlayback, StepLengthsFollowTempoBeatsAndPlayMethod) {
    struct Case {
        int tempo;
        const char* beats;
        int method;
        int length;
        int period;
    } cases[] = {{120, "1", 0, 500, 500},    {120, "1.5", 0, 750, 750},   {120, "1", 2, 500, 1000},
                 {120, "1.5", 2, 750, 1500}, {90, "1", 1, 666, 666},      {90, "1/3", 0, 222, 222},
                 {999, "1/16", 0, 3, 3},     {1, "2", 0, 120000, 120000}, {240, "1/4", 2, 62, 124}};
    for (const Case& c : cases) {
        ovProgressionManager::Progressions.clear();
        ovPrefsLayer::setPrefInteger(QStringLiteral("playMethod"), c.method);
        progressionsWindow* w = editorPlaying(
            progression("P", {QStringLiteral("1:Major:%1").arg(QLatin1String(c.beats))}, c.tempo));
        w->playProgression();
        clock.advance(1);
        EXPECT_EQ(w->progMover()->Period(), c.period) << c.tempo << " " << c.beats;
        const QStringList played = playLog.filter(QRegularExpression("^(chord|arp) "));
        const QString expected = c.method == 0   ? QStringLiteral("chord 1/Major %1")
                                 : c.method == 1 ? QStringLiteral("arp 1/Major %1")
                                                 : QStringLiteral("arp 1/Major %1 hold");
        EXPECT_EQ(played, QStringList({expected.arg(c.length)})) << c.tempo << " " << c.beats;
        w->stopProgression();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        playLog.clear();
    }
}

TEST_F(EditorPlayback, APassStopsAtTheEndOrLoopsByTheCheckbox) {
    for (const bool loop : {false, true}) {
        ovProgressionManager::Progressions.clear();
        progressionsWindow* w =
            editorPlaying(progression("P", {"1:Major", "8:7:2", "3:Minor"}, 120));
        w->loopCheckbox()->setChecked(loop);
        w->playProgression();
        EXPECT_FALSE(w->proglist()->isEnabled());
        EXPECT_TRUE(w->playpause()->playing());
        const QStringList steps = runFor(2600);
        QStringList expected = {"1 chord 1/Major 500", "501 chord 8/7 1000",
                                "1501 chord 3/Minor 500"};
        if (loop)
            expected << "2001 chord 1/Major 500"
                     << "2501 chord 8/7 1000";
        EXPECT_EQ(steps, expected) << loop;
        EXPECT_EQ(w->playpause()->playing(), loop);
        EXPECT_EQ(w->proglist()->isEnabled(), !loop);
        if (!loop) {
            EXPECT_EQ(w->proglist()->ListIndex(), 2) << "the selection rests on the last row";
            playLog.clear();
            w->playProgression();
            EXPECT_EQ(runFor(1000), QStringList({"1 chord 3/Minor 500"}));
            EXPECT_FALSE(w->playpause()->playing());
        }
        w->stopProgression();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        playLog.clear();
    }
}

TEST_F(EditorPlayback, ALateStepDoesNotDelayTheStepsAfterIt) {
    progressionsWindow* w =
        editorPlaying(progression("P", {"1:Major", "3:Minor", "5:7", "8:Major"}, 120));
    QList<std::int64_t> heard;
    const auto step = [&] {
        const int before = playLog.filter("chord").size();
        while (playLog.filter("chord").size() == before)
            clock.advance(1);
        heard << clock.now() + nowLag;
    };
    w->playProgression();
    step();
    nowLag = 30; // the second step runs 30 ms late
    step();
    step();
    step();
    EXPECT_EQ(heard, QList<std::int64_t>({1, 531, 1001, 1501}));
}

TEST_F(EditorPlayback, PlayStartsAtTheSelectedRowAndPauseResumesThere) {
    progressionsWindow* w =
        editorPlaying(progression("P", {"1:Major", "3:Minor", "5:7", "8:Major"}, 120));
    w->proglist()->setListIndex(2);
    w->tb_Action(w->playpause());
    EXPECT_EQ(w->playpause()->objectName(), "Pause");
    clock.advance(1);
    EXPECT_EQ(playLog.filter("chord"), QStringList({"chord 5/7 500"}));
    w->tb_Action(w->playpause());
    EXPECT_EQ(w->playpause()->objectName(), "Play");
    EXPECT_TRUE(playLog.contains("superSilence"));
    playLog.clear();
    clock.advance(3000);
    EXPECT_TRUE(playLog.filter("chord").isEmpty()) << "nothing follows a Pause";
    w->tb_Action(w->playpause());
    clock.advance(1);
    EXPECT_EQ(playLog.filter("chord"), QStringList({"chord 5/7 500"}));
}

TEST_F(EditorPlayback, ChoosingAnotherProgressionStopsPlayback) {
    progressionsWindow* w =
        editorWith({progression("P", {"1:Major", "3:Minor"}), progression("Q", {"8:7"})});
    select(w, 0);
    browser();
    w->playProgression();
    clock.advance(1);
    for (int row : {1, -1}) {
        if (!w->playpause()->playing()) {
            select(w, 0);
            w->playProgression();
            clock.advance(1);
        }
        select(w, row);
        EXPECT_FALSE(w->playpause()->playing()) << row;
        EXPECT_TRUE(w->proglist()->isEnabled()) << row;
        playLog.clear();
        clock.advance(2000);
        EXPECT_TRUE(playLog.filter("chord").isEmpty()) << row;
    }
}

TEST_F(EditorPlayback, NothingToPlayDoesNotStart) {
    struct Case {
        const char* name;
        QStringList chords;
        int tempo;
    } cases[] = {{"no chords", {}, 120}, {"tempo 0", {"1:Major"}, 0}};
    for (const Case& c : cases) {
        ovProgressionManager::Progressions.clear();
        auto p = progression("P", c.chords, 120);
        p->setTempo(c.tempo);
        progressionsWindow* w = editorPlaying(p);
        w->tb_Action(w->playpause());
        EXPECT_FALSE(w->playpause()->playing()) << c.name;
        EXPECT_TRUE(w->proglist()->isEnabled()) << c.name;
        EXPECT_EQ(w->progMover()->Mode(), Timer::ModeOff) << c.name;
        clock.advance(100);
        EXPECT_TRUE(playLog.filter("chord").isEmpty()) << c.name;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorPlayback, ChordsRemovedOrTempoZeroedWhilePlayingStopIt) {
    progressionsWindow* w = editorPlaying(progression("P", {"1:Major", "3:Minor"}, 120));
    w->loopCheckbox()->setChecked(true);
    w->playProgression();
    clock.advance(1);
    ovProgressionManager::Progressions[0]->setTempo(0);
    clock.advance(600);
    EXPECT_FALSE(w->playpause()->playing());
    ovProgressionManager::Progressions[0]->setTempo(120);
    w->playProgression();
    clock.advance(1);
    w->proglist()->selectRows(0, 2);
    w->deleteActiveChord();
    clock.advance(600);
    EXPECT_FALSE(w->playpause()->playing()) << "an emptied list ends a looping pass";
}

TEST_F(EditorPlayback, ClosingTheEditorSilencesAndStops) {
    progressionsWindow* w = editorPlaying(progression("P", {"1:Major:4"}, 60));
    w->playProgression();
    clock.advance(1);
    playLog.clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(playLog.contains("superSilence"));
    playLog.clear();
    clock.advance(10000);
    EXPECT_TRUE(playLog.filter("chord").isEmpty());
}

// The browser's player placing its notes on a sample clock that runs with the virtual clock:
// 40 ms of look-ahead and 20 ms from rendering to the speaker.
class EditorScheduledPlayback : public EditorPlayback {
protected:
    void SetUp() override {
        EditorPlayback::SetUp();
        MainWindow::setPlayerFactory([this] {
            auto p = std::make_unique<ovNotePlayer>(nullptr, &clock);
            p->setSchedule(schedule);
            return p;
        });
    }
    progressionsWindow* playing(const QStringList& chords, int tempo) {
        progressionsWindow* w = editorPlaying(progression("P", chords, tempo));
        w->playProgression();
        return w;
    }
    // The samples that chord tones start on, each once, in order.
    std::vector<std::int64_t> chordStarts(bool heardOnly) {
        std::vector<std::int64_t> starts;
        for (const auto& p : schedule->placed())
            if (p.velocity > 0 && !(heardOnly && p.cancelled) &&
                (starts.empty() || starts.back() != p.sample))
                starts.push_back(p.sample);
        return starts;
    }
    QString shownChord() {
        const ovChordPtr c = MainWindow::instance()->activeChord;
        return QStringLiteral("%1/%2").arg(c->getRoot()).arg(c->getType());
    }

    std::shared_ptr<RecordingSchedule> schedule =
        std::make_shared<RecordingSchedule>([this] { return clock.now() * 1000; }, 1920, 20'000);
};

TEST_F(EditorScheduledPlayback, StepsLieOnTheSampleGridFromTheStartAndShowWhenHeard) {
    // At 97 bpm a beat is 618 ms: the steps come at 1, 619 and 1237 ms.
    progressionsWindow* w = playing({"1:Major", "3:Minor", "5:7"}, 97);
    clock.advanceTo(1236);
    EXPECT_EQ(w->proglist()->ListIndex(), 1);
    clock.advanceTo(1237 + 59);
    EXPECT_EQ(w->proglist()->ListIndex(), 1) << "the third step is not heard yet";
    EXPECT_EQ(shownChord(), "3/Minor");
    clock.advanceTo(1237 + 60);
    EXPECT_EQ(w->proglist()->ListIndex(), 2) << "shown when heard, 40 + 20 ms after its moment";
    EXPECT_EQ(shownChord(), "5/7");
    // The first step's sample is one look-ahead after its moment (1 ms = 48 samples); the
    // others follow on 618 ms of samples each.
    const std::int64_t start = 48 + 1920;
    EXPECT_EQ(chordStarts(false),
              (std::vector<std::int64_t>{start, start + 29'664, start + 2 * 29'664}));
    // Each tone once: a major, a minor and a seventh chord.
    int ons = 0;
    for (const auto& p : schedule->placed())
        ons += p.velocity > 0;
    EXPECT_EQ(ons, 3 + 3 + 4);
    for (const auto& p : schedule->placed())
        EXPECT_GE(schedule->renderTime(p.sample) - p.at, 40'000 - 1000)
            << "placed a look-ahead before its sample";
    w->stopProgression();
}

TEST_F(EditorScheduledPlayback, StopPauseChangeAndCloseTakeBackWhatIsNotYetHeard) {
    const std::int64_t start = 48 + 1920;
    const std::function<void(progressionsWindow*)> ends[] = {
        [](progressionsWindow* w) { w->stopProgression(); },
        [](progressionsWindow* w) { w->tb_Action(w->playpause()); }, // Pause
        [](progressionsWindow* w) { select(w, -1); },                // another progression
        [](progressionsWindow* w) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
    };
    int which = 0;
    for (const auto& end : ends) {
        ovProgressionManager::Progressions.clear();
        schedule->clear();
        progressionsWindow* w = playing({"1:Major", "3:Minor"}, 120);
        const std::int64_t began = clock.now();
        clock.advanceTo(began + 501 + 10); // the second step is placed, 30 ms before it renders
        const auto startOf = [&](std::int64_t s) { return s + 48 * began; };
        ASSERT_EQ(chordStarts(false),
                  (std::vector<std::int64_t>{startOf(start), startOf(start + 24'000)}))
            << which;
        end(w);
        clock.advance(3000);
        EXPECT_EQ(chordStarts(true), std::vector<std::int64_t>{startOf(start)})
            << which << ": the second chord was taken back";
        EXPECT_EQ(chordStarts(false).size(), 2u) << which << ": nothing placed after the end";
        if (progressionsWindow* open = progressionsWindow::existing()) {
            EXPECT_EQ(open->proglist()->ListIndex(), 0) << which << ": never shown";
            open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ++which;
    }
}

TEST_F(EditorScheduledPlayback, StepsFollowAnOutputClockThatRunsOffTheSystemsOne) {
    // The output runs 1 % fast: without waking by its clock, the steps would come later and
    // later than their samples need, a quarter of a second late after 100 of them.
    schedule = std::make_shared<RecordingSchedule>([this] { return clock.now() * 1010; }, 1920);
    progressionsWindow* w = playing({"1:Major:1"}, 240);
    w->loopCheckbox()->setChecked(true);
    clock.advance(100 * 250);
    w->stopProgression();
    std::vector<std::int64_t> starts = chordStarts(false);
    ASSERT_GE(starts.size(), 99u);
    for (std::size_t k = 1; k < starts.size(); ++k)
        EXPECT_EQ(starts[k] - starts[0], std::int64_t(k) * 12'000) << k;
    // Each step is placed as it comes within the reach (a second beyond the look-ahead),
    // woken by the output's clock, within the 1 % its wait runs off; only the steps of the
    // first second are placed sooner, at Play.
    const std::int64_t reach = 40'000 + 1'000'000;
    for (const auto& p : schedule->placed()) {
        if (p.velocity == 0 || p.at < reach + 100'000)
            continue;
        const std::int64_t ahead = schedule->renderTime(p.sample) - p.at;
        EXPECT_GT(ahead, reach - 4'000) << p.sample;
        EXPECT_LE(ahead, reach) << p.sample;
    }
}

TEST_F(EditorScheduledPlayback, StepsKeepTheirGridThroughLoopsWhenTheClockEstimateJitters) {
    // The output's clock is known only from its callbacks: its estimate of now moves back and
    // forth by up to 12 ms. The steps wake by it but stay on the grid through every loop.
    schedule = std::make_shared<RecordingSchedule>(
        [this] { return clock.now() * 1000 + (clock.now() / 37 % 3 - 1) * 6'000; }, 1920);
    progressionsWindow* w = playing({"1:Major", "3:Minor", "5:7", "8:Major"}, 240);
    w->loopCheckbox()->setChecked(true);
    clock.advance(40 * 250);
    w->stopProgression();
    const std::vector<std::int64_t> starts = chordStarts(false);
    ASSERT_GE(starts.size(), 39u);
    for (std::size_t k = 1; k < starts.size(); ++k)
        EXPECT_EQ(starts[k] - starts[0], std::int64_t(k) * 12'000) << k;
    for (const auto& p : schedule->placed())
        EXPECT_GT(schedule->renderTime(p.sample), p.at) << "placed before it renders";
}

// The steps heard, as "ms:key" from the first one: each run of chord tones on one sample that
// was not taken back, named by the key of its first tone (the root).
class EditorEditedPlayback : public EditorScheduledPlayback {
protected:
    QStringList heardSteps(std::int64_t untilMs) {
        QStringList out;
        std::optional<std::int64_t> first, last;
        for (const auto& p : schedule->placed()) {
            if (p.velocity == 0 || p.cancelled || p.sample == last)
                continue;
            last = p.sample;
            if (!first)
                first = p.sample;
            const std::int64_t ms = (p.sample - *first) / 48;
            if (ms < untilMs)
                out << QStringLiteral("%1:%2").arg(ms).arg(p.note - 47);
        }
        return out;
    }
    static void typeTempo(progressionsWindow* w, const char* text, Qt::Key key) {
        w->editTempo()->selectAll();
        QTest::keyClicks(w->editTempo(), QLatin1String(text));
        QTest::keyClick(w->editTempo(), key);
    }
};

TEST_F(EditorEditedPlayback, EditsWhileAChordPlaysTakeEffectFromTheNextStep) {
    // C, D minor, F major 7 and G 7, a beat each at 120 bpm, looped. Each edit comes while D
    // minor is heard, 600 ms in; the steps from 1000 ms on follow the edited progression on the
    // same grid, and the table shows them when they are heard.
    struct Case {
        const char* edit;
        std::function<void(progressionsWindow*)> apply;
        QStringList heard; // the first 4 s
        int shownAt1100;
        bool playingAfter;
    } const cases[] = {
        {"the chord that plays deleted: on from the first row",
         [](progressionsWindow* w) { w->delchord_Action(); },
         {"0:1", "500:3", "1000:1", "1500:6", "2000:8", "2500:1", "3000:6", "3500:8"},
         0,
         true},
        {"a chord added: the refilled table starts again at the first row",
         [](progressionsWindow* w) { w->addchord_Action(); },
         {"0:1", "500:3", "1000:1", "1500:3", "2000:6", "2500:8", "3000:3", "3500:1"},
         0,
         true},
        {"tempo 60 and Return: the chord that plays keeps its length",
         [](progressionsWindow* w) { typeTempo(w, "60", Qt::Key_Return); },
         {"0:1", "500:3", "1000:6", "2000:8", "3000:1"},
         2,
         true},
        {"two beats for G 7",
         [](progressionsWindow* w) { w->proglist_CellLostFocus(3, 2, QStringLiteral("2")); },
         {"0:1", "500:3", "1000:6", "1500:8", "2500:1", "3000:3", "3500:6"},
         2,
         true},
        {"Loop unticked: the pass ends after G 7",
         [](progressionsWindow* w) { w->loopCheckbox()->setChecked(false); },
         {"0:1", "500:3", "1000:6", "1500:8"},
         2,
         false},
    };
    for (const Case& c : cases) {
        ovProgressionManager::Progressions.clear();
        schedule->clear();
        clock.advanceTo(0);
        progressionsWindow* w =
            editorPlaying(progression("P", {"1:Major", "3:Minor", "6:Major 7", "8:7"}, 120));
        w->loopCheckbox()->setChecked(true);
        const std::int64_t began = clock.now();
        w->playProgression();
        clock.advanceTo(began + 601);
        ASSERT_EQ(w->proglist()->ListIndex(), 1) << c.edit;
        c.apply(w);
        clock.advanceTo(began + 1 + 1000 + 60);
        EXPECT_EQ(w->proglist()->ListIndex(), c.shownAt1100) << c.edit;
        clock.advanceTo(began + 4500);
        EXPECT_EQ(heardSteps(4000), c.heard) << c.edit;
        EXPECT_EQ(w->isPlaying(), c.playingAfter) << c.edit;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorEditedPlayback, ABusyWindowNeitherLosesNorMovesAStep) {
    // 250 ms steps, looped; 2 s in, the event loop is busy elsewhere and runs no timer for a
    // while. Half a second loses nothing; a stall longer than the steps placed ahead loses
    // the steps that lay wholly inside it, and every other step keeps its sample and its row.
    struct Case {
        int stallMs;
        bool all;
    } const cases[] = {{500, true}, {1500, false}};
    const int keys[] = {1, 3, 5, 8};
    for (const Case& c : cases) {
        ovProgressionManager::Progressions.clear();
        schedule->clear();
        progressionsWindow* w =
            editorPlaying(progression("P", {"1:Major", "3:Minor", "5:7", "8:Major"}, 240));
        w->loopCheckbox()->setChecked(true);
        const std::int64_t began = clock.now();
        Timer busy(&clock);
        busy.setAction([&] { clock.stall(c.stallMs); });
        busy.setPeriod(2000);
        busy.setMode(Timer::ModeSingle);
        w->playProgression();
        clock.advanceTo(began + 5000);
        // Steps on 1 + 250 k ms, rendered 40 ms later: twenty of them by 5 s.
        const std::int64_t start = 48 * (began + 1) + 1920;
        EXPECT_EQ(w->proglist()->ListIndex(), 3) << c.stallMs << ": the last step heard";
        w->stopProgression();
        std::vector<int> steps;
        for (const QString& s : heardSteps(1000000)) {
            const std::int64_t ms = s.section(QLatin1Char(':'), 0, 0).toLongLong();
            const int key = s.section(QLatin1Char(':'), 1, 1).toInt();
            EXPECT_EQ(ms % 250, 0) << c.stallMs << ": off the grid at " << ms;
            EXPECT_EQ(key, keys[ms / 250 % 4]) << c.stallMs << ": the row of its place at " << ms;
            steps.push_back(int(ms / 250));
        }
        EXPECT_EQ(chordStarts(true).front(), start) << c.stallMs;
        std::vector<int> every(20);
        std::iota(every.begin(), every.end(), 0);
        if (c.all) {
            EXPECT_EQ(steps, every) << c.stallMs;
        } else {
            EXPECT_LT(steps.size(), every.size()) << c.stallMs;
            EXPECT_EQ(steps.back(), 19) << c.stallMs;
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorEditedPlayback, TheLastChordEndsOnItsOwnSampleAndPlayComesBackWhenHeard) {
    progressionsWindow* w = playing({"1:Major", "3:Minor"}, 120);
    // Two 500 ms steps from 1 ms, 40 ms ahead: the pass ends on the sample of 1041 ms, heard
    // 20 ms later.
    const std::int64_t end = 48 + 1920 + 2 * 24'000;
    clock.advanceTo(1060);
    EXPECT_TRUE(w->isPlaying());
    clock.advanceTo(1061);
    EXPECT_FALSE(w->isPlaying());
    EXPECT_TRUE(w->proglist()->isEnabled());
    EXPECT_EQ(w->proglist()->ListIndex(), 1) << "the selection rests on the last row";
    clock.advance(3000);
    const auto placed = schedule->placed();
    int atEnd = 0;
    for (const auto& p : placed)
        if (p.sample >= end) {
            EXPECT_FALSE(p.cancelled) << "the end is not taken back: " << p.note;
            ++atEnd;
        }
    EXPECT_GT(atEnd, 0);
    // Each tone of D minor sounds from its step to the end sample.
    for (int note : {50, 53, 57}) {
        std::optional<std::int64_t> on, off;
        for (const auto& p : placed) {
            if (p.cancelled || p.note != note)
                continue;
            if (p.velocity > 0)
                on = p.sample;
            else if (on && !off && p.sample > *on)
                off = p.sample;
        }
        EXPECT_EQ(on, 48 + 1920 + 24'000) << note;
        EXPECT_EQ(off, end) << note;
    }
}

TEST_F(EditorPlayback, ReturnInTheTempoFieldStoresTheTempo) {
    progressionsWindow* w = editorPlaying(progression("P", {"1:Major"}, 120));
    w->editTempo()->selectAll();
    QTest::keyClicks(w->editTempo(), QStringLiteral("90"));
    QTest::keyClick(w->editTempo(), Qt::Key_Return);
    EXPECT_EQ(stored(), QStringList({"P|by P|90|once|1 Major 1"}));
    w->playProgression();
    clock.advance(1);
    EXPECT_EQ(playLog.filter("chord"), QStringList({"chord 1/Major 666"}));
}

TEST_F(EditorEditedPlayback, LeavingTheTitleFieldDoesNotStopPlayback) {
    // Leaving the title field refills the progression list and chooses the progression again;
    // that stopped playback as if another one had been chosen. The focus rests in the title
    // field after naming a progression, so the first tempo typed afterwards "stopped" it.
    progressionsWindow* w = editorPlaying(progression("P", {"1:Major", "3:Minor"}, 100));
    w->loopCheckbox()->setChecked(true);
    w->titleEdit()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->titleEdit());
    w->playProgression();
    clock.advanceTo(700);
    w->editTempo()->setFocus();
    typeTempo(w, "60", Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->editTempo());
    EXPECT_TRUE(w->isPlaying());
    EXPECT_EQ(stored(), QStringList({"P|by P|60|loop|1 Major 1, 3 Minor 1"}));
    clock.advanceTo(4500);
    EXPECT_TRUE(w->isPlaying());
    // 100 bpm: 600 ms steps; from the step after the one playing, 1000 ms steps.
    EXPECT_EQ(heardSteps(4500),
              QStringList({"0:1", "600:3", "1200:1", "2200:3", "3200:1", "4200:3"}));
    // A new title is stored and shown, and playback goes on.
    w->titleEdit()->setFocus();
    w->titleEdit()->selectAll();
    QTest::keyClicks(w->titleEdit(), QStringLiteral("Q"));
    QTest::keyClick(w->titleEdit(), Qt::Key_Tab);
    EXPECT_EQ(listRows(w->grouplist()), "Q");
    EXPECT_TRUE(w->isPlaying());
    clock.advanceTo(5500);
    EXPECT_EQ(heardSteps(5500).last(), "5200:1");
}
