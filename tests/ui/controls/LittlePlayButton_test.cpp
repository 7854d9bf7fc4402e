// The editor's loop and play/pause button: the half a release falls in decides, by x alone.
#include "ControlsTestSupport.h"
#include "ovLittlePlayButton.h"
#include <QSignalSpy>

using namespace controls_test;

class LittlePlayButton : public ControlsTest {
protected:
    // Each call gives a new button with loop off and play stopped, 61 pixels wide: columns up to
    // 30 are the loop half, from 31 on the play half.
    ovLittlePlayButton* button() { return make<ovLittlePlayButton>({61, 25}); }
};

TEST_F(LittlePlayButton, ReleaseFlipsTheSwitchOfItsColumns) {
    struct Case {
        QPoint press, release;
        bool loopFlips;
    };
    // 30 and 31 are the two sides of the border. Points outside the button still count by x: -15
    // is loop, 70 is play, and y may be -15 or 40. The half pressed first does not matter either:
    // pressing at 45 and releasing at 20 flips the loop.
    const Case cases[] = {
        {{10, 12}, {30, 12}, true},  {{40, 12}, {31, 12}, false}, {{10, 12}, {0, 0}, true},
        {{10, 12}, {-15, 12}, true}, {{10, 12}, {70, 12}, false}, {{10, 12}, {15, -15}, true},
        {{10, 12}, {45, 40}, false}, {{45, 12}, {20, 12}, true},  {{20, 12}, {60, 24}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at " << c.release.x() << "," << c.release.y());
        ovLittlePlayButton* b = button();
        QSignalSpy loop(b, &ovLittlePlayButton::LoopChanged);
        QSignalSpy play(b, &ovLittlePlayButton::PlayPressed);
        QSignalSpy pause(b, &ovLittlePlayButton::PausePressed);
        gesture(b, c.press, {}, c.release);
        // Both switches start false, so exactly one of them is true after a single release.
        EXPECT_EQ(b->isLooped, c.loopFlips);
        EXPECT_EQ(b->isPlaying, !c.loopFlips);
        EXPECT_EQ(loop.count(), c.loopFlips ? 1 : 0);
        EXPECT_EQ(play.count(), c.loopFlips ? 0 : 1);
        // A stopped button can only start, so no release here may report a pause.
        EXPECT_EQ(pause.count(), 0);
    }
}

TEST_F(LittlePlayButton, LoopClicksAlternateAndPlayClicksToggle) {
    ovLittlePlayButton* b = button();
    QList<bool> loops;
    QStringList plays;
    QObject::connect(b, &ovLittlePlayButton::LoopChanged, [&](bool v) { loops << v; });
    QObject::connect(b, &ovLittlePlayButton::PlayPressed, [&] { plays << "play"; });
    QObject::connect(b, &ovLittlePlayButton::PausePressed, [&] { plays << "pause"; });
    // The two halves are clicked in turn on one button, so a click that disturbed the other switch
    // would break one of the sequences.
    for (int i = 0; i < 2; ++i) {
        gesture(b, {10, 12}, {}, {10, 12});
        gesture(b, {45, 12}, {}, {45, 12});
    }
    EXPECT_EQ(loops, QList<bool>({true, false}));
    EXPECT_EQ(plays, QStringList({"play", "pause"}));
}

TEST_F(LittlePlayButton, FacesFollowTheSwitchesAndThePressedHalf) {
    ovLittlePlayButton* b = button();
    // The "dis" picture goes with isLooped being false, the "en" picture with true.
    EXPECT_EQ(pictureAt(*b, {10, 12}), "loop_dis_normal");
    EXPECT_EQ(pictureAt(*b, {45, 12}), "play_normal");
    // The switch has not flipped yet: a press changes the look of its half, and the release
    // changes the value.
    press(b, {10, 12});
    EXPECT_EQ(pictureAt(*b, {10, 12}), "loop_dis_pressed");
    EXPECT_EQ(pictureAt(*b, {45, 12}), "play_normal");
    release(b, {10, 12});
    EXPECT_EQ(pictureAt(*b, {10, 12}), "loop_en_normal");
    press(b, {45, 12});
    EXPECT_EQ(pictureAt(*b, {45, 12}), "play_pressed");
    // Pressed on the play half, released over the loop half: both halves end normal.
    release(b, {10, 12});
    EXPECT_EQ(pictureAt(*b, {10, 12}), "loop_dis_normal");
    EXPECT_EQ(pictureAt(*b, {45, 12}), "play_normal");
    // Writing the field directly neither emits a signal nor repaints, so the update has to be
    // asked for.
    b->isPlaying = true;
    b->update();
    EXPECT_EQ(pictureAt(*b, {45, 12}), "pause_normal");
    press(b, {45, 12});
    EXPECT_EQ(pictureAt(*b, {45, 12}), "pause_pressed");
    release(b, {45, 12});
}

TEST_F(LittlePlayButton, WindowMayRefuseToPlay) {
    ovLittlePlayButton* b = button();
    bool playingWhenAsked = false;
    // The handler runs inside the release, after isPlaying has become true, so what it writes is
    // the final word.
    QObject::connect(b, &ovLittlePlayButton::PlayPressed, [&] {
        playingWhenAsked = b->isPlaying;
        b->isPlaying = false; // nothing to play
        b->update();
    });
    gesture(b, {45, 12}, {}, {45, 12});
    EXPECT_TRUE(playingWhenAsked);
    EXPECT_FALSE(b->isPlaying);
    // The face is drawn from the field as the handler left it, not from the click.
    EXPECT_EQ(pictureAt(*b, {45, 12}), "play_normal");
}
