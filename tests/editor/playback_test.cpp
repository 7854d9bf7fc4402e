// Playing a progression on a virtual clock: the step lengths by tempo, beats and "playMethod",
// looping and stopping at the end, Pause, and a change of progression stopping playback.
#include "EditorFixture.h"
#include "Timer.h"
#include <QRegularExpression>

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
