// Chord pictures drawn through the hidden window's keyboard, as printing uses them.
#include "BrowserFixture.h"
#include "dummyWindow.h"
#include "ovChordDrawing.h"
#include <QPainter>

namespace {
QImage page() {
    QImage p(600, 200, QImage::Format_ARGB32);
    p.fill(Qt::white);
    return p;
}
bool inked(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}
// A blue-lit key shows much more blue than red.
bool lit(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.blue() > c.red() + 40;
}
} // namespace

TEST_F(BrowserTest, ChordPictureShowsNameAndReducedMediumKeyboard) {
    ovChordPainter::install();
    ovPrefsLayer::setPrefInteger("keysize", 0); // the browser's size does not matter
    browser();
    QImage first = page();
    {
        QPainter g(&first);
        ovChord(1, QStringLiteral("Major"), 0, 4).draw(g, 10, 20, 540);
        EXPECT_EQ(g.font().pixelSize(), 16);
        EXPECT_EQ(g.pen().color(), QColor(0, 0, 0));
    }
    EXPECT_TRUE(inked(first, QRect(10, 25, 60, 15)));  // the name above its baseline at y 40
    EXPECT_FALSE(inked(first, QRect(10, 0, 590, 18))); // nothing above the row
    // The keyboard from y 50, 524 × 100 reduced to 403 × 76: key 1 (C) lit, key 3 (D) not.
    EXPECT_TRUE(lit(first, 10 + 12 * 403 / 524, 50 + 85 * 76 / 100));
    EXPECT_FALSE(lit(first, 10 + 37 * 403 / 524, 50 + 85 * 76 / 100));
    EXPECT_FALSE(inked(first, QRect(10 + 405, 50, 150, 80)));
    EXPECT_FALSE(inked(first, QRect(10, 50 + 78, 400, 20)));

    // The next chord keeps nothing of the first.
    QImage second = page();
    {
        QPainter g(&second);
        ovChord(3, QStringLiteral("Major"), 0, 4).draw(g, 10, 20, 999);
    }
    EXPECT_FALSE(lit(second, 10 + 12 * 403 / 524, 50 + 85 * 76 / 100));
    EXPECT_TRUE(lit(second, 10 + 37 * 403 / 524, 50 + 85 * 76 / 100));

    // A key colour changed between two prints shows in the second.
    ovPrefsLayer::setPrefInteger("keycolor", 0);
    QImage red = page();
    {
        QPainter g(&red);
        ovChord(1, QStringLiteral("Major"), 0, 4).draw(g, 10, 20, 540);
    }
    const QColor key1 = red.pixelColor(10 + 12 * 403 / 524, 50 + 85 * 76 / 100);
    EXPECT_GT(key1.red(), key1.blue() + 40);
    ovChordDrawing::setPainter(nullptr);
}

TEST_F(BrowserTest, HiddenDrawingWindowIsNeverShown) {
    dummyWindow::instance()->close(); // a fresh one, as after a print
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dummyWindow* d = dummyWindow::instance();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("dummy window"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->keycan()->height(), 100);
    EXPECT_EQ(d->keycan()->sequenceStates[1], QStringLiteral("0"));
    QImage img = page();
    QPainter g(&img);
    ovChordPainter::draw(ovChord(1, QStringLiteral("Major 9"), 0, 4), g, 0, 0, 0);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->keycan()->sequenceStates[8], QStringLiteral("-1")); // the optional fifth
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next use makes a new window: every key unlit, no pictures loaded.
    EXPECT_EQ(dummyWindow::instance()->keycan()->sequenceStates[8], QStringLiteral("0"));
    EXPECT_EQ(dummyWindow::instance()->loadedColour, -1);
}
