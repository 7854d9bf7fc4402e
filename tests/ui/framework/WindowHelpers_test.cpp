// The window helpers: opacity, the anchored animated resize, the named-window test, centring
// and painting a mask into a shared picture.
#include "FrameworkFixture.h"
#include "ovGlobalToolbox_windows.h"
#include <QGuiApplication>
#include <QScreen>
#include <random>

namespace {

// Exercises the toolbox functions that act on a window or picture passed to them. The window tests
// open a window at a known place, call one helper, and compare the frame the window reports,
// waiting where the change is animated. The mask tests need images but no window, so they run
// without the fixture and compare pixels, first on a tiny picture and then against a reference
// computed with QColor.
class WindowHelpersTest : public FrameworkFixture {
protected:
    // The frame is set before the window shows and events are settled afterwards, so a test starts
    // from a frame that no longer changes by itself.
    RecordingWindow* openAt(int left, int top, int width, int height) {
        auto* w = keep(new RecordingWindow(QStringLiteral("Preferences")));
        w->setLeft(left);
        w->setTop(top);
        w->setWidth(width);
        w->setHeight(height);
        w->show();
        settle();
        return w;
    }
    // The cast is unchecked, so the widget passed in must be a bqSpiffyWindow.
    static QRect frame(const QWidget* w) {
        auto* s = static_cast<const bqSpiffyWindow*>(w);
        return QRect(s->Left(), s->Top(), s->Width(), s->Height());
    }
};

TEST_F(WindowHelpersTest, OpacityIsAPercentOfOpaque) {
    RecordingWindow* w = openAt(100, 100, 200, 100);
    ovGlobalToolbox::setOpacity(w, 50);
    EXPECT_NEAR(w->windowOpacity(), 0.5, 1 / 255.0); // Qt keeps it in 256 steps
    ovGlobalToolbox::setOpacity(w, 0);
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 0.0);
    EXPECT_THROW(ovGlobalToolbox::setOpacity(nullptr, 10), platform::NilObjectException);
}

TEST_F(WindowHelpersTest, SmoothResizeKeepsTheAnchoredCornerOrEdgeFixed) {
    struct Case {
        int anchor;
        QRect after; // from 200,200 300x200, growing by 100 x 50
    };
    // Anchors 0 to 3 hold a corner: top left, top right, bottom left, bottom right. Anchors 4 to 7
    // hold the top, left, bottom and right edge and share the growth evenly across it. With anchor
    // 1 the right edge stays at 500, so left becomes 500 - 400 = 100; with anchor 5 top moves up
    // by half of 50, to 175. Both 8 and -1 act like 0.
    const Case cases[] = {
        {0, {200, 200, 400, 250}},  {1, {100, 200, 400, 250}}, {2, {200, 150, 400, 250}},
        {3, {100, 150, 400, 250}},  {4, {150, 200, 400, 250}}, {5, {200, 175, 400, 250}},
        {6, {150, 150, 400, 250}},  {7, {100, 175, 400, 250}}, {8, {200, 200, 400, 250}},
        {-1, {200, 200, 400, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        RecordingWindow* w = openAt(200, 200, 300, 200);
        ovGlobalToolbox::smoothResize(w, 400, 250, c.anchor);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame(w) == c.after; }, 3000))
            << frame(w).x() << "," << frame(w).y() << " " << frame(w).width() << "x"
            << frame(w).height();
        w->close();
    }
}

TEST_F(WindowHelpersTest, SmoothResizeReportsTheFinalFrameWhileTheAnimationStillDraws) {
    for (int anchor : {0, 3, 6}) {
        SCOPED_TRACE(anchor);
        RecordingWindow* w = openAt(200, 200, 300, 200);
        const QRect drawnBefore = w->content()->geometry();
        // A longer animation leaves time to look at the window before it ends. The duration
        // belongs to the toolbox and not to one call, so it is set back to 200 right after the
        // start.
        ovGlobalToolbox::setSmoothResizeDuration(400);
        ovGlobalToolbox::smoothResize(w, 400, 250, anchor);
        ovGlobalToolbox::setSmoothResizeDuration(200);
        const QRect expected = anchor == 0   ? QRect(200, 200, 400, 250)
                               : anchor == 3 ? QRect(100, 150, 400, 250)
                                             : QRect(150, 150, 400, 250);
        EXPECT_EQ(frame(w), expected);
        EXPECT_EQ(w->content()->geometry(), drawnBefore); // nothing drawn at the new size yet
        // The running animation is a child object of the window under this name; once it can't be
        // found, the last step has been drawn.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !w->findChild<QObject*>(QStringLiteral("smoothResize")); }, 3000));
        EXPECT_EQ(frame(w), expected);
        EXPECT_EQ(w->content()->size(), QSize(400, 250));
        w->close();
    }
}

TEST_F(WindowHelpersTest, SmoothResizeToTheSameSizeChangesNothing) {
    RecordingWindow* w = openAt(120, 130, 300, 200);
    // Anchor 3 would move the top left corner if the size changed; with no growth the position
    // must stay as well.
    ovGlobalToolbox::smoothResize(w, 300, 200, 3);
    settle();
    EXPECT_EQ(frame(w), QRect(120, 130, 300, 200));
}

TEST_F(WindowHelpersTest, ANamedWindowIsFoundAmongTheOpenOnes) {
    EXPECT_FALSE(ovGlobalToolbox::isNamedWinOpen(QStringLiteral("Reverse Lookup")));
    RecordingWindow* w = openAt(10, 40, 100, 100);
    w->setWindowTitle(QStringLiteral("Reverse Lookup"));
    EXPECT_TRUE(ovGlobalToolbox::isNamedWinOpen(QStringLiteral("Reverse Lookup")));
    EXPECT_TRUE(ovGlobalToolbox::isNamedWinOpen(QStringLiteral("reverse lookup")));
    // An empty name is no wildcard: it doesn't match the titled window, but it does match once
    // that window's title is empty.
    EXPECT_FALSE(ovGlobalToolbox::isNamedWinOpen(QString()));
    w->setWindowTitle(QString());
    EXPECT_TRUE(ovGlobalToolbox::isNamedWinOpen(QString()));
    w->close();
    EXPECT_FALSE(ovGlobalToolbox::isNamedWinOpen(QString()));
}

TEST_F(WindowHelpersTest, CenterWindowUsesTheMainScreensFullSize) {
    RecordingWindow* w = openAt(0, 40, 484, 349);
    ovGlobalToolbox::centerWindow(w);
    settle();
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    // The halves are taken as doubles and the difference is cut at the end. For a screen 1080 high
    // this gives 540 - 174.5 = 365.5, so 365, where whole-number halves would give 366.
    EXPECT_EQ(w->Left(), static_cast<int>(s.width() / 2.0 - 484 / 2.0));
    EXPECT_EQ(w->Top(), static_cast<int>(s.height() / 2.0 - 349 / 2.0));
}

TEST(MaskedPicTest, TheMaskGoesIntoTheSharedPictureAndOnlyWhereItReaches) {
    auto pic = std::make_shared<QImage>(4, 4, QImage::Format_ARGB32_Premultiplied);
    pic->fill(QColor(200, 10, 10));
    auto mask = std::make_shared<QImage>(2, 2, QImage::Format_Grayscale8);
    mask->fill(Qt::white); // hides
    mask->setPixelColor(0, 0, Qt::black);

    Catalogue::Picture result = ovGlobalToolbox::maskedPic(pic, mask);
    // Compares the pointers, so the result has to be the very picture passed in.
    EXPECT_EQ(result, pic) << "no copy";
    EXPECT_EQ(pic->pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(pic->pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(pic->pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(pic->pixelColor(3, 3).alpha(), 255) << "outside the mask";
    // QImage shares its data until one side is written to, so this copy keeps the state after the
    // first call.
    const QImage once = *pic;
    ovGlobalToolbox::maskedPic(pic, mask);
    EXPECT_EQ(*pic, once) << "the same mask again changes nothing";
    EXPECT_THROW(ovGlobalToolbox::maskedPic(nullptr, mask), platform::NilObjectException);
}

TEST(MaskedPicTest, EveryPixelGetsTheColourAndAlphaQColorWouldGiveIt) {
    // Faces with soft edges under grey masks: each pixel as reading it as a QColor, setting
    // the mask's alpha and writing it back gives it.
    std::mt19937 random(5);
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB32}) {
        // The face is two columns wider than the mask and two rows shorter, so the overlap is 21 x
        // 9 and both kinds of mismatch are covered.
        QImage face(23, 9, format);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                face.setPixelColor(x, y,
                                   QColor(int(random() % 256), int(random() % 256),
                                          int(random() % 256),
                                          int(random() % 4 ? 255 : random() % 256)));
        QImage shape(21, 11, QImage::Format_Grayscale8);
        for (int y = 0; y < shape.height(); ++y)
            for (int x = 0; x < shape.width(); ++x)
                shape.setPixel(x, y, (random() % 3) ? uint(random() % 256) : (x % 2 ? 0u : 255u));
        // A format without alpha can't hold the result, so an RGB32 face is expected to come back
        // as premultiplied ARGB; the other two formats stay as they are.
        QImage expected = face.hasAlphaChannel()
                              ? face
                              : face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 21; ++x) {
                QColor c = expected.pixelColor(x, y);
                // The mask's value replaces the face's own alpha and isn't multiplied with it: a
                // grey of 200 gives 255 - 200 = 55, whatever the pixel had before.
                c.setAlpha(255 - qGray(shape.pixel(x, y)));
                expected.setPixelColor(x, y, c);
            }
        const auto pic = std::make_shared<QImage>(face);
        ovGlobalToolbox::maskedPic(pic, std::make_shared<QImage>(shape));
        ASSERT_EQ(pic->format(), expected.format()) << format;
        // Runs over all 23 columns, so the two that the mask doesn't reach are checked for staying
        // unchanged.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 23; ++x)
                ASSERT_EQ(pic->pixel(x, y), expected.pixel(x, y))
                    << format << " at " << x << "," << y;
    }
}

} // namespace
