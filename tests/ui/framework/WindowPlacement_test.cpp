// A restored window's title bar is always somewhere a screen shows it, so it can be grabbed.
#include "WindowPlacement.h"
#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

using WindowPlacement::reachableContentPosition;

// Screens' available areas: a laptop below a panel, and a second monitor to its right.
const QRect laptop(0, 27, 1366, 741);
const QRect monitor(1366, 0, 1920, 1080);

TEST(WindowPlacement, TheTitleBarIsBroughtBackInsideAScreen) {
    const struct {
        const char* what;
        QList<QRect> screens;
        QRect window; // menu bar and content, as stored
        int menuBar;
        QPoint content; // where the content goes
    } rows[] = {
        {"well inside", {laptop}, {100, 200, 500, 300}, 20, {100, 220}},
        {"title bar just below the panel", {laptop}, {100, 57, 500, 300}, 20, {100, 77}},
        {"title bar under the panel", {laptop}, {100, 40, 500, 300}, 20, {100, 77}},
        {"above the top of the screen", {laptop}, {100, -200, 500, 300}, 20, {100, 77}},
        {"below the bottom but for the title bar", {laptop}, {100, 760, 500, 300}, 0, {100, 760}},
        {"title bar below the bottom", {laptop}, {100, 800, 500, 300}, 0, {100, 468}},
        {"off to the left but for 20 pixels", {laptop}, {-480, 200, 500, 300}, 20, {0, 220}},
        {"64 pixels of title bar on the left edge",
         {laptop},
         {-436, 200, 500, 300},
         20,
         {-436, 220}},
        {"off to the right", {laptop}, {1400, 200, 500, 300}, 20, {866, 220}},
        {"on the second monitor", {laptop, monitor}, {2000, 500, 500, 300}, 20, {2000, 520}},
        {"across both screens", {laptop, monitor}, {1100, 300, 500, 300}, 20, {1100, 320}},
        {"second monitor unplugged", {laptop}, {2000, 500, 500, 300}, 20, {866, 488}},
        {"moved to the screen that shows most of it",
         {laptop, monitor},
         {2900, -100, 500, 300},
         20,
         {2786, 50}},
        {"larger than the screen", {laptop}, {-50, -50, 1600, 900}, 20, {0, 77}},
        {"a narrow window needs all its title bar", {laptop}, {-30, 200, 50, 100}, 0, {0, 200}},
        {"no screens known", {}, {-5000, -5000, 500, 300}, 20, {-5000, -4980}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(reachableContentPosition(r.window, r.menuBar, r.screens), r.content) << r.what;
}

} // namespace
