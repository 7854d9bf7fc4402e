/*
 * Checks that a chord draws through the one installed painter callback, handing on its own
 * address, the QPainter and the place unchanged, and draws nothing without one.
 */
#include "TheoryTestSupport.h"
#include "ovChordDrawing.h"
#include <QImage>
#include <QPainter>

class ChordDrawing : public TheoryTest {
protected:
    void TearDown() override {
        ovChordDrawing::setPainter(previous);
        TheoryTest::TearDown();
    }
    // Runs while the fixture is constructed, so the test body starts without a painter and
    // TearDown can restore what was there.
    ovChordDrawing::Painter previous = ovChordDrawing::setPainter(nullptr);
};

TEST_F(ChordDrawing, DrawHandsTheChordAndPlaceToTheInstalledPainter) {
    QImage page(20, 20, QImage::Format_ARGB32);
    QPainter g(&page);
    const ovChord chord(2, QStringLiteral("Major 7"), 1, 4);
    chord.draw(g, 1, 2, 3); // nothing installed: draws nothing, fails nothing

    struct Call {
        const ovChord* chord;
        QPainter* g;
        int x, y, w;
    };
    QList<Call> calls;
    ovChordDrawing::setPainter([&](const ovChord& c, QPainter& p, int x, int y, int w) {
        calls.append({&c, &p, x, y, w});
    });
    chord.draw(g, 72, 192, 540);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].chord, &chord);
    EXPECT_EQ(calls[0].g, &g);
    EXPECT_EQ(calls[0].x, 72);
    EXPECT_EQ(calls[0].y, 192);
    EXPECT_EQ(calls[0].w, 540);
}
