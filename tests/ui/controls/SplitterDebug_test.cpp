// The programming-error messages and the debug overlay.
#include "CanvasSmartSplitterDebugger.h"
#include "SplitterFixture.h"
#include "SplitterGreys.h"

using namespace splitter_test;

namespace {

// Chosen apart from the marks' colours, so a grabbed pixel tells whether the overlay let the
// window through. The blending sums below use its green of 40 and blue of 200.
const QColor kBackground(20, 40, 200);

// An overlay whose picture can never be made.
class StarvedDebugger : public CanvasSmartSplitterDebugger {
public:
    using CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger;

protected:
    // A null image is also what QImage yields when its memory can't be had, so this stands in for
    // that failure.
    QImage makePicture(const QSize&, QImage::Format) override { return {}; }
};

// Gives the window a known plain background and builds a bar whose marks fall on positions that
// can be worked out by hand.
class SplitterDebug : public SplitterTest {
protected:
    // The base sets up the window, so it has to run first. A child widget fills its background
    // only when told to, hence the flag beside the palette.
    void SetUp() override {
        SplitterTest::SetUp();
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, kBackground);
        window->setPalette(pal);
    }
    // A bar with fixed limits and offsets and two attached controls, one of them hidden.
    SmartSplitter* markedBar(bool vertical) {
        // Both directions use the same figures with x and y swapped, so the limits and offsets
        // below serve either one.
        SmartSplitter* s = vertical ? bar(200, 20, 4, 300) : bar(20, 200, 300, 4);
        shownControl = vertical ? add<QPushButton>("shown", 204, 40, 60, 20)
                                : add<QPushButton>("shown", 40, 204, 60, 20);
        hiddenControl = vertical ? add<QPushButton>("hidden", 204, 100, 60, 20)
                                 : add<QPushButton>("hidden", 140, 204, 60, 20);
        hiddenControl->hide();
        s->attach(shownControl);
        s->attach(hiddenControl);
        // The control is hidden before it is attached and then also declared as not normally
        // visible, so both its state and its record agree when the overlay crosses it out.
        s->setAttachedControlNormallyVisible(hiddenControl, false);
        s->setMinLimit(50);
        s->setMaxLimit(500);
        s->setMinLimitOffset(30);
        s->setMaxLimitOffset(60);
        return s;
    }
    // Filled in by markedBar and null until then; a further call makes them point to the new
    // window's controls.
    QWidget* shownControl = nullptr;
    QWidget* hiddenControl = nullptr;
};

} // namespace

TEST_F(SplitterDebug, MisuseIsReportedOnlyWithTheSwitchOn) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    auto* stranger = add<QPushButton>("stranger", 10, 10, 20, 20);
    s->attach(add<QPushButton>("b", 204, 10, 20, 20));
    // The table pairs a method's name, as the message must spell it, with a call that takes just
    // the control. The remaining arguments are fixed here.
    const std::pair<const char*, std::function<void(QWidget*)>> calls[] = {
        {"setAttachedControlMinSizeVisible",
         [&](QWidget* c) { s->setAttachedControlMinSizeVisible(c, 5); }},
        {"setAttachedControlShouldResize",
         [&](QWidget* c) { s->setAttachedControlShouldResize(c, true); }},
        {"setAttachedControlShouldMove",
         [&](QWidget* c) { s->setAttachedControlShouldMove(c, true); }},
        {"setAttachedControlShouldCenter",
         [&](QWidget* c) { s->setAttachedControlShouldCenter(c, true); }},
        {"setAttachedControlNormallyVisible",
         [&](QWidget* c) { s->setAttachedControlNormallyVisible(c, true); }},
        {"unAttach", [&](QWidget* c) { s->unAttach(c, false); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Messages pile up across the calls, so the list is emptied to let the count of 2 below
        // belong to this method alone.
        shown.clear();
        s->showWarningsDialogs = false;
        call(nullptr);
        call(stranger);
        EXPECT_TRUE(shown.isEmpty());
        s->showWarningsDialogs = true;
        // The same two misuses are repeated with the switch on: nil gives the first message and a
        // control that was never attached the second.
        call(nullptr);
        call(stranger);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0], QString("The control passed to the SmartSplitter 'splitty' method "
                                    "'%1' is NIL.\n\nDon't go calling this method with "
                                    "nonexistent controls!")
                                .arg(name));
        EXPECT_EQ(shown[1], QString("The control 'stranger' passed to the SmartSplitter "
                                    "'splitty' method '%1' has not been attached.\n\nControl "
                                    "must be attached BEFORE calling this method.")
                                .arg(name));
        EXPECT_EQ(s->attachedControl.size(), 1);
        // The button's own minimum of 2 must survive. Had the 5 passed with the wrong controls
        // reached entry 0, it would show here.
        EXPECT_EQ(s->attachedControlMinSizeVisible[0], 2);
    }
    shown.clear();
    // The switch is still on from the loop, so it is the second argument, true, that keeps this
    // call quiet about a control that was never attached.
    s->unAttach(stranger, true);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SplitterDebug, PositioningABarWithNothingAttachedIsIgnored) {
    for (const char* method : {"setPosition", "setProportion"}) {
        for (bool warn : {false, true}) {
            SCOPED_TRACE(testing::Message() << method << warn);
            freshWindow();
            SmartSplitter* s = bar(200, 0, 4, 300);
            // There is nothing near the bar, so the search ends with an empty list, and the bar is
            // initialized by now. The switch has to be set after this point, because
            // initialization clears it.
            s->attachNearbyControls();
            s->showWarningsDialogs = warn;
            if (QLatin1String(method) == QLatin1String("setPosition"))
                s->setPosition(100);
            else
                s->setProportion(0.1);
            // Neither 100 nor a proportion of 0.1 may take effect, whether or not the warning is
            // shown.
            EXPECT_EQ(s->position(), 200);
            if (!warn) {
                EXPECT_TRUE(shown.isEmpty());
                continue;
            }
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0], QString("SmartSplitter 'splitty' method '%1' WARNING:\n\nAll "
                                        "controls should be attached BEFORE calling this "
                                        "method.   Call will be ignored.")
                                    .arg(method));
        }
    }
}

TEST_F(SplitterDebug, DebugModeNeedsAnOverlayAndTakesTheFirst) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    // Switching off needs no overlay and so gives no message; switching on without one reports the
    // lack and leaves Debug false.
    s->setDebug(false);
    EXPECT_TRUE(shown.isEmpty());
    s->setDebug(true);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "SmartSplitter 'splitty' needs a CanvasSmartSplitterDebugger to be "
                        "present in the window for debug mode to work.");
    EXPECT_FALSE(s->Debug);

    // The overlays are children of the window, created in a known order, so the test can tell
    // which of the two the bar picks.
    auto* first = new CanvasSmartSplitterDebugger(window.get());
    auto* second = new CanvasSmartSplitterDebugger(window.get());
    s->setDebug(true);
    EXPECT_TRUE(s->Debug);
    EXPECT_EQ(s->debugCanvas, first);
    EXPECT_TRUE(first->debug);
    EXPECT_FALSE(second->debug);
    s->setDebug(false);
    EXPECT_FALSE(first->debug);
    // Switching off also drops the bar's pointer to the overlay, so a later switch-on has to look
    // for one again.
    EXPECT_EQ(s->debugCanvas, nullptr);
    // The one message is still that of the attempt without an overlay.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(SplitterDebug, OverlayMarksLimitsOffsetsAndControls) {
    // A mark is checked in two images at the same point: the picture gives its colour and the mask
    // how much of the window shows through. White with a mask of 0xFF is an untouched pixel.
    struct Mark {
        const char* what;
        QPoint at;
        QColor colour; // in the picture
        int mask;      // grey level of the mask
    };
    const QColor green = CanvasSmartSplitterDebugger::kSplitterColour;
    const QColor blue = CanvasSmartSplitterDebugger::kOffsetColour;
    const QColor red = CanvasSmartSplitterDebugger::kControlColour;
    const int line = CanvasSmartSplitterDebugger::kLineMask;
    const int label = CanvasSmartSplitterDebugger::kLabelMask;
    // Limits 50 and 500, offsets 30 and 60: the zone edges lie at 80 and 440.
    const struct {
        // The points are worked out from markedBar's figures. The limits box runs from 50 to 500
        // and along the bar from 20 to 320, so the diagonal is tested near its middle, 224 of 450
        // across and 149 of 300 along. A control is 60 by 20, so 29, 9 is near its centre: marked
        // when crossed, blank when merely outlined.
        bool vertical;
        std::vector<Mark> marks;
    } cases[] = {
        {true,
         {{"bar box", {201, 160}, green, line},
          {"min offset line", {81, 100}, blue, line},
          {"max offset line", {440, 100}, blue, line},
          {"min offset label", {84, 20 + 150 - 11}, blue, label},
          {"max offset label", {437, 20 + 150}, blue, label},
          {"limits box, left", {50, 250}, green, line},
          {"limits box, right", {499, 250}, green, line},
          {"diagonal", {70 + 204, 20 + 149}, green, line},
          {"min limit label", {53, 22}, green, label},
          {"max limit label", {497, 20 + 300 - 11}, green, label},
          {"shown control", {205, 41}, red, line},
          {"hidden control, crossed", {204 + 29, 100 + 9}, red, line},
          {"shown control not crossed", {204 + 29, 40 + 9}, Qt::white, 0xFF},
          {"nothing", {300, 60}, Qt::white, 0xFF}}},
        {false,
         {{"bar box", {160, 201}, green, line},
          {"min offset line", {100, 81}, blue, line},
          {"max offset line", {100, 440}, blue, line},
          {"limits box, top", {250, 50}, green, line},
          {"diagonal", {40 + 129, 50 + 224}, green, line},
          {"min limit label", {23, 53}, green, label},
          {"shown control", {41, 205}, red, line},
          {"hidden control, crossed", {140 + 29, 204 + 9}, red, line},
          {"nothing", {550, 300}, Qt::white, 0xFF}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.vertical ? "vertical" : "horizontal");
        freshWindow();
        auto* overlay = new CanvasSmartSplitterDebugger(window.get());
        SmartSplitter* s = markedBar(k.vertical);
        show();
        s->setDebug(true);
        // The controls are marked as each re-layout places them.
        s->behave();
        // Reading pixels from a null image gives no useful colour, so the test stops here if
        // nothing was drawn.
        ASSERT_FALSE(overlay->p.isNull());
        for (const Mark& m : k.marks) {
            SCOPED_TRACE(m.what);
            EXPECT_EQ(overlay->p.pixelColor(m.at), m.colour);
            EXPECT_EQ(qGray(overlay->mask.pixel(m.at)), m.mask);
        }
        // Label text is the light grey, on the picture only.
        bool text = false;
        // The glyphs' exact pixels depend on the font, so a strip 11 pixels high over the minimum
        // limit's label is searched for a single pixel in the text colour.
        for (int x = 50; x < 110 && !text; ++x)
            for (int y = k.vertical ? 20 : 50; y < (k.vertical ? 31 : 61); ++y)
                text = text || overlay->p.pixelColor(x, y) == SplitterGreys::grey(0.94);
        EXPECT_TRUE(text);
    }
}

TEST_F(SplitterDebug, OverlayShowsOnlyWhatWasDrawnSinceTheLastClear) {
    auto* overlay = new CanvasSmartSplitterDebugger(window.get());
    SmartSplitter* s = markedBar(true);
    show();
    // The test gives the overlay no geometry; it takes on the whole window by itself.
    EXPECT_EQ(boundsOf(overlay), window->rect());
    const QPoint onLimitsBox(50, 250);
    // Before debug mode the overlay leaves the window as it is, which also confirms that the
    // background colour can be compared exactly.
    EXPECT_EQ(window->grab().toImage().pixelColor(onLimitsBox), kBackground);
    s->setDebug(true);
    const QImage img = window->grab().toImage();
    // The line's mask lets a quarter of the window through.
    const QColor seen = img.pixelColor(onLimitsBox);
    // The weights 187 and 68 add up to 255. Green is 110 from the line plus 10 from the
    // background, about 120, and blue is 53, from the background alone. The tolerance of 3 takes
    // up rounding in the blending.
    EXPECT_NEAR(seen.green(), 150 * 187 / 255 + 40 * 68 / 255, 3);
    EXPECT_NEAR(seen.blue(), 200 * 68 / 255, 3);
    EXPECT_EQ(img.pixelColor(300, 60), kBackground);
    // The drawn box is the union of the rectangles: the limits box and the controls.
    EXPECT_EQ(overlay->minXdrawn, 50);
    EXPECT_EQ(overlay->maxXdrawn, 500);
    EXPECT_EQ(overlay->minYdrawn, 20);
    EXPECT_EQ(overlay->maxYdrawn, 320);

    overlay->clearP();
    EXPECT_EQ(window->grab().toImage().pixelColor(onLimitsBox), kBackground);
    // Leaving debug mode must not bring the cleared marks back.
    s->setDebug(false);
    EXPECT_EQ(window->grab().toImage().pixelColor(onLimitsBox), kBackground);
}

TEST_F(SplitterDebug, DragRedrawsTheMarksWhereTheBarIs) {
    auto* overlay = new CanvasSmartSplitterDebugger(window.get());
    SmartSplitter* s = markedBar(true);
    show();
    s->setDebug(true);
    // The overlay covers the bar and takes no clicks: the drag reaches the bar.
    const QColor white(Qt::white);
    // The press lands one pixel inside the bar, and that distance is kept: the pointer at 231 puts
    // the bar at 230.
    pressAt({201, 150});
    moveTo({231, 150});
    EXPECT_EQ(s->position(), 230);
    EXPECT_EQ(overlay->p.pixelColor(231, 160), CanvasSmartSplitterDebugger::kSplitterColour);
    // The old place has to be blank again, so a move clears before it draws; otherwise the marks
    // would smear along the drag.
    EXPECT_EQ(overlay->p.pixelColor(201, 160), white);
    // The button followed by 30 to 234, so 235 lies on its outline. The next move takes it to 254
    // and the point to 255.
    EXPECT_EQ(overlay->p.pixelColor(235, 41), CanvasSmartSplitterDebugger::kControlColour);
    moveTo({251, 150});
    EXPECT_EQ(overlay->p.pixelColor(235, 41), white);
    EXPECT_EQ(overlay->p.pixelColor(255, 41), CanvasSmartSplitterDebugger::kControlColour);
    // The release refreshes the overlay with the bar's marks alone.
    releaseAt({251, 150});
    EXPECT_EQ(overlay->p.pixelColor(251, 160), CanvasSmartSplitterDebugger::kSplitterColour);
    EXPECT_EQ(overlay->p.pixelColor(255, 41), white);
    // An overlay that took the focus could draw keys away from the controls beneath it.
    EXPECT_EQ(overlay->focusPolicy(), Qt::NoFocus);
}

TEST_F(SplitterDebug, WindowResizeClearsTheMarksAtTheNextPaint) {
    auto* overlay = new CanvasSmartSplitterDebugger(window.get());
    SmartSplitter* s = markedBar(true);
    show();
    s->setDebug(true);
    // The resize by itself does not clear the picture; the grab that follows forces the paint in
    // which this happens.
    resizeWindow(700, 450);
    window->grab();
    EXPECT_EQ(boundsOf(overlay), QRect(0, 0, 700, 450));
    EXPECT_EQ(overlay->p.pixelColor(201, 160), QColor(Qt::white));
    // An empty drawn box starts with its minimum at the window's width, 700, so the first
    // rectangle drawn afterwards is sure to lower it.
    EXPECT_EQ(overlay->minXdrawn, 700);
    // A re-layout after the resize draws the bar again without clearing.
    s->behave();
    EXPECT_EQ(overlay->p.pixelColor(201, 160), CanvasSmartSplitterDebugger::kSplitterColour);
}

TEST_F(SplitterDebug, OverlayWithoutMemoryWarnsOnceAndTheBarGoesOn) {
    auto* overlay = new StarvedDebugger(window.get());
    SmartSplitter* s = markedBar(true);
    show();
    s->setDebug(true);
    // Debug mode counts as on although there is no picture, so the later drawing calls all have to
    // cope with a null image.
    EXPECT_TRUE(s->Debug);
    // The drag, the clear and the grab are three further occasions on which the overlay would need
    // its picture. Together with switching on they may produce a single message.
    drag({201, 150}, {{231, 150}});
    overlay->clearP();
    window->grab();
    // The bar moved by the full 30 pixels, so the failed overlay does not hold up the drag.
    EXPECT_EQ(s->position(), 230);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "CanvasSmartSplitterDebugger can not be initialized.   Not enough "
                        "available memory.");
    EXPECT_TRUE(overlay->p.isNull());
}

TEST_F(SplitterDebug, OverlayOutOfDebugModeDrawsNothing) {
    auto* overlay = new CanvasSmartSplitterDebugger(window.get());
    SmartSplitter* s = markedBar(true);
    show();
    // Debug mode was never switched on here, so these direct calls must do nothing on their own
    // account.
    overlay->clearP();
    overlay->markSplitter(s, 0, 100, true);
    overlay->markControl(shownControl);
    // The picture is not even created, so an idle overlay costs no image memory.
    EXPECT_TRUE(overlay->p.isNull());
    // This is the point where the left side of the limits box would lie if the marks had been
    // drawn.
    EXPECT_EQ(window->grab().toImage().pixelColor(50, 250), kBackground);
}
