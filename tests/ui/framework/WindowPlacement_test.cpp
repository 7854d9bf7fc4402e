// A restored window fits on one screen, title bar and all: moved onto it as little as it takes,
// and made smaller only where the screen is smaller than the window.
#include "WindowPlacement.h"
#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}

namespace {

using WindowPlacement::fittedFrame;

// Screens' available areas: a laptop below a panel, and a second monitor to its right.
const QRect laptop(0, 27, 1366, 741);
// Starts at x = 1366, exactly where the laptop ends, so a frame can lie across both screens
// without a gap.
const QRect monitor(1366, 0, 1920, 1080);

// A frame is fitted to a single screen, and 30 pixels above it stay free for the title bar: on the
// laptop the highest top is 27 + 30 = 57, on the monitor 0 + 30 = 30.
TEST(WindowPlacement, ARestoredFrameFitsOnOneScreen) {
    // The limits come from the screen's far edges: the laptop ends at 27 + 741 = 768, so a window
    // 300 high gets at most top 468, and one 500 wide at most left 866. The row across both
    // screens shows 266 pixels on the laptop and 234 on the monitor, so the laptop wins. A height
    // of 798 is cut to 741 - 30 = 711.
    const struct {
        const char* what;
        QList<QRect> screens;
        QRect window; // menu bar and content, as stored
        // Shrinking stops here even if the window then sticks out of the screen. An empty
        // initializer makes an invalid QSize, which stands for no minimum.
        QSize minimum;
        QRect fitted;
    } rows[] = {
        {"well inside", {laptop}, {100, 200, 500, 300}, {}, {100, 200, 500, 300}},
        {"title bar just below the panel", {laptop}, {100, 57, 500, 300}, {}, {100, 57, 500, 300}},
        {"title bar under the panel", {laptop}, {100, 40, 500, 300}, {}, {100, 57, 500, 300}},
        {"above the top of the screen", {laptop}, {100, -200, 500, 300}, {}, {100, 57, 500, 300}},
        {"below the bottom but for the title bar",
         {laptop},
         {100, 760, 500, 300},
         {},
         {100, 468, 500, 300}},
        {"partly below the bottom", {laptop}, {100, 600, 500, 300}, {}, {100, 468, 500, 300}},
        {"off to the left but for 20 pixels",
         {laptop},
         {-480, 200, 500, 300},
         {},
         {0, 200, 500, 300}},
        {"partly off the left edge", {laptop}, {-36, 200, 500, 300}, {}, {0, 200, 500, 300}},
        {"off to the right", {laptop}, {1400, 200, 500, 300}, {}, {866, 200, 500, 300}},
        {"on the second monitor",
         {laptop, monitor},
         {2000, 500, 500, 300},
         {},
         {2000, 500, 500, 300}},
        {"across both screens, onto the one showing more of it",
         {laptop, monitor},
         {1100, 300, 500, 300},
         {},
         {866, 300, 500, 300}},
        {"second monitor unplugged", {laptop}, {2000, 500, 500, 300}, {}, {866, 468, 500, 300}},
        {"moved to the screen that shows most of it",
         {laptop, monitor},
         {2900, -100, 500, 300},
         {},
         {2786, 30, 500, 300}},
        {"stored at a smaller scale: too tall for the screen",
         {laptop},
         {200, 446, 600, 798},
         {450, 319},
         {200, 57, 600, 711}},
        {"larger than the screen both ways",
         {laptop},
         {-50, -50, 1600, 900},
         {},
         {0, 57, 1366, 711}},
        {"taller than the laptop but not than the monitor it is on",
         {laptop, monitor},
         {1500, 700, 800, 900},
         {},
         {1500, 180, 800, 900}},
        {"a minimum larger than the screen: title bar at its top left",
         {laptop},
         {-50, -50, 1600, 900},
         {1400, 800},
         {0, 57, 1400, 800}},
        {"smaller than its minimum is not grown",
         {laptop},
         {100, 900, 300, 100},
         {400, 200},
         {100, 668, 300, 100}},
        {"a narrow window", {laptop}, {-30, 200, 50, 100}, {}, {0, 200, 50, 100}},
        {"no screens known", {}, {-5000, -5000, 500, 300}, {}, {-5000, -5000, 500, 300}},
    };
    // Every row is checked even after a failure, and the row's description names the one that
    // failed.
    for (const auto& r : rows)
        EXPECT_EQ(fittedFrame(r.window, r.minimum, r.screens), r.fitted) << r.what;
}

} // namespace
