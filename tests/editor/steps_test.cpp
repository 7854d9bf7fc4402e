// The step grid and the order of rows that progression playback follows.
#include "ProgressionSteps.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace ProgressionSteps;

TEST(ProgressionStepGrid, PointsNeverDriftWhereAMillisecondIsNoWholeNumberOfUnits) {
    // At 44.1 kHz a 333 ms step is 14 685.3 samples: rounded step by step, ten thousand steps
    // would lie 3 000 samples early.
    struct Case {
        int rate;
        std::int64_t periodMs;
    } const cases[] = {{44100, 333}, {48000, 222}, {22050, 7}, {1000, 618}};
    for (const Case& c : cases) {
        Grid grid(1920, c.rate);
        for (int k = 1; k <= 10000; ++k) {
            grid.advance(c.periodMs);
            const double exact = 1920 + double(k) * c.periodMs * c.rate / 1000.0;
            ASSERT_LE(std::fabs(double(grid.next()) - exact), 0.5) << c.rate << " step " << k;
        }
        // Going on from a point of the grid keeps that point.
        const std::int64_t point = grid.after(c.periodMs);
        grid.restartAt(point);
        EXPECT_EQ(grid.next(), point) << c.rate;
    }
}

TEST(ProgressionStepGrid, RowsFollowInOrderAndEndOrLoop) {
    struct Case {
        int row, rows;
        bool loop;
        int next;
    } const cases[] = {
        {0, 3, false, 1},  {1, 3, true, 2},   {2, 3, false, -1},
        {2, 3, true, 0},   {5, 3, false, -1}, // chords were removed under the row that played
        {5, 3, true, 0},   {0, 0, true, -1},  // an emptied list ends even a looped pass
        {-1, 2, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowAfter(c.row, c.rows, c.loop), c.next)
            << c.row << " of " << c.rows << (c.loop ? " looped" : "");
}
