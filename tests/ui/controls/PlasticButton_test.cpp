// The plastic push button: its inclusive hit test, the drag in and out of the button, the
// looks it renders into its backdrop and the calls that change them.
#include "ControlsTestSupport.h"
#include "PlasticButtonClass.h"
#include <QSignalSpy>
#include <QTest>

using namespace controls_test;

namespace {
const QSize kSize(75, 25);

// Reads the button's off-screen picture directly, so no paint of the widget is needed to see a new
// look.
QString pieceAt(const PlasticButtonClass& b, const QPoint& p) {
    return pictureOfColour(b.backdrop().toImage().pixelColor(p));
}
} // namespace

class PlasticButton : public ControlsTest {
protected:
    // The fields are filled in before host(), because the button opens while it is being hosted.
    // It is given a height of 20 and grows to 25 by itself.
    PlasticButtonClass* button(const QString& caption = "Play") {
        auto* b = new PlasticButtonClass();
        b->Caption = caption;
        b->TextFont = "System";
        b->TextSize = 13;
        host(*b, {75, 20});
        return b;
    }
};

TEST_F(PlasticButton, ReleaseOnTheButtonOrItsRightAndBottomEdgeClicks) {
    struct Case {
        std::vector<QPoint> drags;
        QPoint release;
        int actions;
        int modeBeforeRelease;
    };
    // The button's own pixels end at (74, 24), but the test includes the edge one further: 75 and
    // 25 still click, while 76, 26 and -1 do not.
    const Case cases[] = {
        {{}, {37, 12}, 1, PlasticButtonClass::Pressed},
        {{}, {0, 0}, 1, PlasticButtonClass::Pressed},
        {{}, {75, 25}, 1, PlasticButtonClass::Pressed},
        {{{75, 12}}, {75, 12}, 1, PlasticButtonClass::Pressed},
        {{{76, 12}}, {76, 12}, 0, PlasticButtonClass::Normal},
        {{{37, 26}}, {37, 26}, 0, PlasticButtonClass::Normal},
        {{{-1, 12}}, {-1, 12}, 0, PlasticButtonClass::Normal},
        // Out and back in: pressed again, one click.
        {{{120, 12}, {-20, 40}, {30, 10}}, {30, 10}, 1, PlasticButtonClass::Pressed},
        // In and out again: no click.
        {{{30, 10}, {120, 12}}, {120, 12}, 0, PlasticButtonClass::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at " << c.release.x() << "," << c.release.y());
        PlasticButtonClass* b = button();
        QSignalSpy actions(b, &PlasticButtonClass::Action);
        press(b, {37, 12});
        EXPECT_EQ(b->mode(), PlasticButtonClass::Pressed);
        for (const QPoint& d : c.drags)
            move(b, d);
        // Checked before the release, so that the look during the drag is tested apart from the
        // click.
        EXPECT_EQ(b->mode(), c.modeBeforeRelease);
        release(b, c.release);
        EXPECT_EQ(actions.count(), c.actions);
        // Whether it clicked or not, the button must end up unpressed.
        EXPECT_EQ(b->mode(), PlasticButtonClass::Normal);
    }
}

TEST_F(PlasticButton, OpensAt25PixelsHighAnnouncingItFirst) {
    auto* b = new PlasticButtonClass();
    int heightAtOpen = -1;
    // Open comes during host(), so the handler must be connected before that call.
    QObject::connect(b, &PlasticButtonClass::Open, [&] { heightAtOpen = b->height(); });
    host(*b, {75, 20});
    // The handler still sees the given height of 20, so the change to 25 happens after the signal.
    EXPECT_EQ(heightAtOpen, 20);
    EXPECT_EQ(b->height(), PlasticButtonClass::kHeight);
    EXPECT_EQ(b->backdrop().size(), QSize(75, 25));
}

TEST_F(PlasticButton, LooksAreMadeOfCapsAndStretchedMiddle) {
    // An empty caption keeps text from covering the probed pixels.
    PlasticButtonClass* b = button("");
    struct Probe {
        QPoint at;
        const char* normal;
        const char* pressed;
    };
    // 37 and 63 show the same picture, as the middle is stretched between the caps; 5 and 70 lie
    // on the caps of the 75-pixel button.
    const Probe probes[] = {
        {{5, 12}, "PBButtonLeft", "PBButtonLeftPress"},
        {{37, 12}, "PBButtonMiddle", "PBButtonMiddlePress"},
        {{63, 12}, "PBButtonMiddle", "PBButtonMiddlePress"},
        {{70, 12}, "PBButtonRight", "PBButtonRightPress"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pieceAt(*b, p.at), p.normal);
    press(b, {37, 12});
    for (const Probe& p : probes)
        EXPECT_EQ(pieceAt(*b, p.at), p.pressed);
    release(b, {37, 12});
    // Disabling brings no pieces of its own: the normal ones are used, and just the caption colour
    // differs.
    b->Disable();
    for (const Probe& p : probes)
        EXPECT_EQ(pieceAt(*b, p.at), p.normal);
}

TEST_F(PlasticButton, DisabledCaptionIsLightenedAndClamped) {
    struct Case {
        QColor text, disabled;
    };
    // Each channel gains 127 and stops at 255: 128 becomes 255, 10 becomes 137, and 200 would be
    // 327 and is cut to 255.
    const Case cases[] = {
        {QColor(0, 0, 0), QColor(127, 127, 127)},
        {QColor(128, 10, 200), QColor(255, 137, 255)},
        {QColor(255, 255, 255), QColor(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlasticButtonClass::disabledTextColor(c.text), c.disabled)
            << c.text.name().toStdString();
}

TEST_F(PlasticButton, DisabledLookDrawsTheCaptionGrey) {
    PlasticButtonClass* b = button("WWWWWW");
    // Fetches the backdrop anew at each call, so it sees the look after Disable(). The match is
    // exact, so the caption needs some fully covered pixels.
    auto hasPixel = [&](const QColor& colour) {
        const QImage img = b->backdrop().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasPixel(QColor(0, 0, 0)));
    b->Disable();
    EXPECT_EQ(b->mode(), PlasticButtonClass::Disabled);
    EXPECT_FALSE(b->isEnabled());
    // Black must be gone entirely, which shows that the grey caption replaced the black one and
    // was not drawn over it.
    EXPECT_FALSE(hasPixel(QColor(0, 0, 0)));
    EXPECT_TRUE(hasPixel(QColor(127, 127, 127)));
}

TEST_F(PlasticButton, EnableAndDisableActOnlyOnAChange) {
    PlasticButtonClass* b = button();
    press(b, {37, 12});
    // The button is already enabled, so this must not reset the press in progress to the normal
    // look.
    b->Enable();
    EXPECT_EQ(b->mode(), PlasticButtonClass::Pressed);
    release(b, {200, 200});
    b->Disable();
    // Disabling does not add up: after two calls a single Enable() brings the button back.
    b->Disable();
    EXPECT_EQ(b->mode(), PlasticButtonClass::Disabled);
    b->Enable();
    EXPECT_EQ(b->mode(), PlasticButtonClass::Normal);
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(PlasticButton, DisabledButtonIgnoresTheMouse) {
    PlasticButtonClass* b = button();
    b->Disable();
    QSignalSpy actions(b, &PlasticButtonClass::Action);
    gesture(b, {37, 12}, {}, {37, 12});
    EXPECT_EQ(actions.count(), 0);
    EXPECT_EQ(b->mode(), PlasticButtonClass::Disabled);
}

TEST_F(PlasticButton, NewCaptionKeepsAPressedLook) {
    PlasticButtonClass* b = button();
    press(b, {37, 12});
    // Kept as an image for comparison; with the mode unchanged, a difference later must come from
    // the new caption.
    const QImage before = b->backdrop().toImage();
    b->setCaption("Stop");
    EXPECT_EQ(b->Caption, "Stop");
    EXPECT_EQ(b->mode(), PlasticButtonClass::Pressed);
    EXPECT_NE(b->backdrop().toImage(), before);
    EXPECT_EQ(pieceAt(*b, {5, 12}), "PBButtonLeftPress");
    // Ends the press, so that the button is not left held down when the test finishes.
    release(b, {37, 12});
}

TEST_F(PlasticButton, WidthChangeDropsThePressedLook) {
    PlasticButtonClass* b = button();
    press(b, {37, 12});
    // The backdrop is made for one width, so a new width calls for a new one, and the pressed
    // state does not carry over.
    b->resize(120, 25);
    b->repaint();
    EXPECT_EQ(b->mode(), PlasticButtonClass::Normal);
    EXPECT_EQ(b->backdrop().width(), 120);
    // 115 is 5 pixels from the new right edge, as 70 was in the 75-pixel button: the cap moves
    // with the edge.
    EXPECT_EQ(pieceAt(*b, {115, 12}), "PBButtonRight");
}

TEST_F(PlasticButton, PressClicksFromCode) {
    PlasticButtonClass* b = button();
    QSignalSpy actions(b, &PlasticButtonClass::Action);
    // Clicks without any mouse event; both the signal and the return to the normal look are
    // complete when the call returns.
    b->Press();
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(b->mode(), PlasticButtonClass::Normal);
}

TEST_F(PlasticButton, KeysGoToTheWindow) {
    PlasticButtonClass* b = button();
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    QSignalSpy actions(b, &PlasticButtonClass::Action);
    // The key events are sent straight to the button, so even keys that reach it without focus
    // must not click.
    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(actions.count(), 0);
}

TEST_F(PlasticButton, NarrowButtonRendersWithoutAMiddle) {
    auto* b = new PlasticButtonClass();
    // At 15 pixels wide both caps must still appear, each probed 2 pixels from its own side.
    host(*b, {15, 25});
    EXPECT_EQ(pieceAt(*b, {2, 12}), "PBButtonLeft");
    EXPECT_EQ(pieceAt(*b, {13, 12}), "PBButtonRight");
}
