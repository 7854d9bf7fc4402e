// The bar's grips, colours, outline and cursor.
#include "SplitterFixture.h"
#include "SplitterGreys.h"
#include <QTabWidget>
#include <cmath>

using namespace splitter_test;

namespace {

// Checks how the bar is drawn by comparing single pixels of a grabbed image with expected colours.
// The fixture paints the window blue, so a spot the bar leaves alone differs from the bar's grey
// fill. Tests that compare pixels call showActive() and then picture(), because an inactive window
// switches the bar to other greys. Others read the grip flags, the orientation or the cursor
// directly, and the last one checks the conversion of brightness to a colour channel by itself.
const QColor kFill(166, 166, 166);
const QColor kBackground(20, 40, 200);

class SplitterLook : public SplitterTest {
protected:
    void SetUp() override {
        SplitterTest::SetUp();
        paintWindow();
    }
    void paintWindow() {
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, kBackground);
        window->setPalette(pal);
    }
    void showActive() {
        show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Grabs the window instead of the bar, so the background shows where the bar paints nothing.
    // The bounds are used as window coordinates, so the bar has to be a direct child of the
    // window; pixel (0, 0) is then the bar's corner.
    static QImage picture(SmartSplitter* s) {
        return s->window()->grab(RectControl::bounds(s)).toImage();
    }
};

} // namespace

TEST_F(SplitterLook, AutomaticGripFromShapeAndWindow) {
    struct Case {
        const char* what;
        // Width by height, while the names in the table give the thickness first: 13 x 121 is a
        // bar 121 wide and 13 high.
        QSize size;
        bool metal;
        bool inTabPanel;
        bool dimple, large;
        int count;
    };
    // Neighbouring rows sit on either side of a threshold. A plain bar 13 thick gets the large
    // grip at length 121 but not at 120, and one 10 thick gets a count of three where 9 gets two.
    // On metal the large dimple appears at 6 x 21 but not at 5 x 21 or 6 x 20.
    const Case cases[] = {
        {"thin vertical", {1, 299}, false, false, false, false, 2},
        {"thin vertical, metal", {1, 299}, true, false, true, false, 3},
        {"13 x 121", {121, 13}, false, false, false, true, 2},
        {"13 x 120", {120, 13}, false, false, false, false, 3},
        {"10 x 200", {200, 10}, false, false, false, false, 3},
        {"9 x 200", {200, 9}, false, false, false, false, 2},
        {"metal 6 x 21", {6, 21}, true, false, true, true, 1},
        {"metal 5 x 21", {5, 21}, true, false, true, false, 3},
        {"metal 6 x 20", {20, 6}, true, false, true, false, 3},
        {"metal in a tab panel", {6, 200}, true, true, false, false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        freshWindow();
        RectControl::setMetalFrame(window.get(), k.metal);
        QWidget* parent = window.get();
        if (k.inTabPanel) {
            auto* tabs = add<QTabWidget>("tabs", 0, 0, 500, 380);
            // Created without a parent, since addTab() puts it under the tab widget, which then
            // owns it.
            parent = new QWidget();
            tabs->addTab(parent, "page");
        }
        auto* s = new SmartSplitter();
        EdgeLocks::placeWidget(s, parent, QRect(QPoint(50, 50), k.size), 0);
        // Type 0 chooses the grip at once from the shape and the surroundings, so the frame and
        // the parent have to be set first.
        s->setHandleType(0);
        EXPECT_EQ(s->handleDimple, k.dimple);
        EXPECT_EQ(s->handleLarge, k.large);
        EXPECT_EQ(s->handleCount, k.count);
        EXPECT_EQ(s->backgroundDark, k.metal && !k.inTabPanel);
    }
}

TEST_F(SplitterLook, HandleTypes) {
    struct Case {
        int type;
        bool dimple, large;
        int count;
    };
    // Type 7 leaves the flags as type 4 set them and draws no grip.
    const Case cases[] = {{1, false, false, 3},
                          {2, false, true, 2},
                          {3, true, false, 3},
                          {4, true, true, 1},
                          {7, true, true, 0}};
    SmartSplitter* s = bar(10, 10, 200, 12);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        s->setHandleType(k.type);
        EXPECT_EQ(s->handleDimple, k.dimple);
        EXPECT_EQ(s->handleLarge, k.large);
        EXPECT_EQ(s->handleCount, k.count);
    }
}

TEST_F(SplitterLook, GripsDrawnAroundTheCentre) {
    struct Pixel {
        int dx, dy; // from the centre (100, 6) of a 200 x 12 horizontal bar
        int grey;   // -1: the bar's fill
    };
    struct Case {
        int type;
        std::vector<Pixel> pixels;
    };
    const int dark = SplitterGreys::level(0.55), light = SplitterGreys::level(0.75),
              medium = SplitterGreys::level(0.62);
    const Case cases[] = {
        // Three short dark lines 11 pixels long at -2, 0 and 2.
        {1,
         {{0, -2, dark},
          {-5, 0, dark},
          {5, 2, dark},
          {6, 0, -1},
          {0, -1, -1},
          {0, 1, -1},
          {0, 3, -1}}},
        // Two long double lines at -1 and 2 (offsets converted toward zero): light below,
        // medium above.
        {2,
         {{0, -1, light},
          {0, -2, medium},
          {-9, -1, medium},
          {9, 2, medium},
          {0, 2, light},
          {0, 1, medium},
          {10, 2, -1},
          {0, 0, -1}}},
        // One large dimple: the table's greys, brightened by 1.1 and kept at 255 at most; the
        // corners are left alone.
        {4,
         {{0, 1, 255},
          {-1, -1, SplitterGreys::level(0.02 * 1.1)},
          {1, 0, SplitterGreys::level(0.75 * 1.1)},
          {-2, -2, -1},
          {2, 2, -1},
          {2, -2, -1}}},
        // Three small dimples at -6, 0 and 6 across the bar.
        {3,
         {{0, 0, SplitterGreys::level(0.3)},
          {-6, 0, SplitterGreys::level(0.3)},
          {6, 0, SplitterGreys::level(0.3)},
          {1, 1, SplitterGreys::level(0.8)},
          {-1, 0, SplitterGreys::level(0.44)},
          {3, 0, -1}}},
        {9, {{0, 0, -1}, {0, -2, -1}}},
    };
    SmartSplitter* s = bar(50, 50, 200, 12);
    showActive();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        s->setHandleType(k.type);
        const QImage img = picture(s);
        for (const Pixel& p : k.pixels) {
            SCOPED_TRACE(testing::Message() << p.dx << "," << p.dy);
            const QColor want = p.grey < 0 ? kFill : QColor(p.grey, p.grey, p.grey);
            // The centre of a 200 x 12 bar is pixel (100, 6), so the entry {-9, -1} reads pixel
            // (91, 5).
            EXPECT_EQ(img.pixelColor(100 + p.dx, 6 + p.dy), want);
        }
    }
}

TEST_F(SplitterLook, VerticalBarTurnsItsGrips) {
    SmartSplitter* s = bar(50, 50, 12, 200);
    s->HandleType = 1;
    showActive();
    const QImage img = picture(s);
    const QColor dark = s->colorDark;
    // The lines lie at x 4, 6 and 8, and y 105 is the last of their 11 pixels, 95 to 105.
    for (int i : {-2, 0, 2})
        EXPECT_EQ(img.pixelColor(6 + i, 100 + 5), dark) << i;
    EXPECT_EQ(img.pixelColor(6 - 1, 100), kFill);
}

TEST_F(SplitterLook, DisabledOrInactiveBarUsesTheDisabledGreys) {
    SmartSplitter* s = bar(50, 50, 200, 12);
    s->HandleType = 1;
    // Has no parent, so keep owns it. Later it takes the activation away from the bar's window.
    auto* other = new QWidget();
    other->resize(100, 100);
    std::unique_ptr<QWidget> keep(other);
    showActive();
    EXPECT_EQ(picture(s).pixelColor(100, 6), s->colorDark);
    s->setEnabled(false);
    EXPECT_EQ(picture(s).pixelColor(100, 6), s->colorDarkDisabled);
    // Enabled again, so that from here only the inactive window can account for a lighter grey.
    s->setEnabled(true);
    // Small dimples of an enabled bar in an inactive window are drawn lighter.
    s->setHandleType(3);
    EXPECT_EQ(picture(s).pixelColor(100, 6), SplitterGreys::grey(0.3));
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    EXPECT_EQ(picture(s).pixelColor(100, 6), SplitterGreys::grey(0.5));
    s->setHandleType(1);
    // The line grip of an enabled bar takes the disabled grey too when its window is inactive.
    EXPECT_EQ(picture(s).pixelColor(100, 6), s->colorDarkDisabled);
}

TEST_F(SplitterLook, ConcealedBarPaintsNothingAndKeepsTheArrow) {
    SmartSplitter* s = bar(50, 50, 200, 12);
    showActive();
    s->setConceal(true);
    const QImage img = picture(s);
    EXPECT_EQ(img.pixelColor(100, 6), kBackground);
    EXPECT_EQ(img.pixelColor(0, 0), kBackground);
    // Sent by hand, so the result does not depend on the real pointer. sendEvent() takes no
    // ownership, so one stack event serves twice.
    QEnterEvent enter(QPointF(5, 5), QPointF(55, 55), QPointF(55, 55));
    QApplication::sendEvent(s, &enter);
    // Without this attribute a widget has no cursor of its own and shows its parent's.
    EXPECT_FALSE(s->testAttribute(Qt::WA_SetCursor));
    s->setConceal(false);
    QApplication::sendEvent(s, &enter);
    EXPECT_EQ(s->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(picture(s).pixelColor(0, 0), kFill);
}

TEST_F(SplitterLook, CursorFollowsTheOrientation) {
    struct Case {
        QSize size;
        bool swap;
        bool enabled;
        bool vertical;
        // Whether the bar sets a cursor itself. shape is only compared when it does, so the
        // disabled row's arrow is not checked.
        bool hasCursor;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {{4, 200}, false, true, true, true, Qt::SplitHCursor},
        {{200, 4}, false, true, false, true, Qt::SplitVCursor},
        {{50, 50}, false, true, false, true, Qt::SplitVCursor}, // square: horizontal
        {{50, 50}, true, true, true, true, Qt::SplitHCursor},
        {{4, 200}, true, true, false, true, Qt::SplitVCursor},
        {{4, 200}, false, false, true, false, Qt::ArrowCursor},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.size.width() << "x" << k.size.height() << k.swap);
        freshWindow();
        SmartSplitter* s = bar(50, 50, k.size.width(), k.size.height());
        s->SwapOrientation = k.swap;
        s->setEnabled(k.enabled);
        show();
        EXPECT_EQ(s->isVertical, k.vertical);
        EXPECT_EQ(s->testAttribute(Qt::WA_SetCursor), k.hasCursor);
        if (k.hasCursor) {
            EXPECT_EQ(s->cursor().shape(), k.shape);
        }
    }
}

TEST_F(SplitterLook, DragWithoutLiveLayoutShowsAnOutline) {
    SmartSplitter* s = bar(50, 50, 200, 12);
    // Type 9 draws no grip, so the centre pixel shows the plain fill even during the drag.
    s->HandleType = 9;
    s->DisableLiveDrag = true;
    s->attach(add<QPushButton>("b", 50, 62, 40, 20));
    showActive();
    EXPECT_EQ(picture(s).pixelColor(0, 0), kFill);
    // The point lies inside the bar, which spans y 50 to 61. Pressing alone brings up the outline,
    // and releasing without a move takes it away.
    pressAt({100, 55});
    const QImage img = picture(s);
    EXPECT_EQ(img.pixelColor(0, 0), s->colorMedium);
    EXPECT_EQ(img.pixelColor(199, 11), s->colorMedium);
    EXPECT_EQ(img.pixelColor(100, 6), kFill);
    releaseAt({100, 55});
    EXPECT_EQ(picture(s).pixelColor(0, 0), kFill);
}

TEST(SplitterGreys, BrightnessBecomesAChannelWithin0To255) {
    // 1e300 and NaN have to be caught before the conversion, since turning a double outside the
    // range of int into an int is undefined in C++.
    const struct {
        double brightness;
        int level;
    } cases[] = {{-0.5, 0},  {0.0, 0},   {0.5, 128},   {0.94, 240},
                 {1.0, 255}, {1.1, 255}, {1e300, 255}, {std::nan(""), 0}};
    for (const auto& k : cases)
        EXPECT_EQ(SplitterGreys::level(k.brightness), k.level) << k.brightness;
}
