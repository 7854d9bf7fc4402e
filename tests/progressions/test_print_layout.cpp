// Which chords land on which printed page, and where: rows per page from the printable height,
// the first page's rows below the heading, a chosen last page, and papers too small for a row.
#include "ovProgressionPrint.h"
#include <QList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace ovProgressionPrint;

TEST(PrintLayout, RowsPerPageFollowTheHeightButNeverFallBelowOne) {
    const struct {
        // 650 is the exact edge for five rows, and 649.9 loses one. Heights too small for a row,
        // negative ones and not-a-number give 1, so paging can still move on; infinity is capped
        // at 1 << 20 = 1048576 rows.
        double height;
        int rows;
    } cases[] = {
        {720, 5},
        {650, 5},
        {649.9, 4},
        {130, 1},
        {129.9, 1},
        {40, 1},
        {0, 1},
        {-300, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {1300, 10},
        {std::numeric_limits<double>::infinity(), 1 << 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsPerPage(c.height), c.rows) << "height " << c.height;
}

TEST(PrintLayout, PagesHoldConsecutiveChordsUpToTheLastChosenPage) {
    const struct {
        const char* name;
        int chords;
        double height;
        // 0 sets no limit. With 2, only ten of the 20 chords are placed; a limit past the end adds
        // no empty pages.
        int lastPage;
        // One number per expected page, so {0} is a single page without rows.
        std::vector<int> rowsOnPages;
    } cases[] = {
        {"ten chords fill two pages", 10, 720, 0, {5, 5}},
        {"an eleventh chord takes a third page", 11, 720, 0, {5, 5, 1}},
        {"no chords still print the heading page", 0, 720, 0, {0}},
        {"the range ends at page 2", 20, 720, 2, {5, 5}},
        {"a range past the chords prints only what there is", 6, 720, 9, {5, 1}},
        {"a tiny page still moves on by one chord", 3, 60, 0, {1, 1, 1}},
        {"a tiny page with no chords", 0, 10, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Page> pages = layout(c.chords, c.height, c.lastPage);
        ASSERT_EQ(pages.size(), qsizetype(c.rowsOnPages.size()));
        // Runs on across the pages, so a chord skipped or repeated at a page break fails. Chords
        // count from 0, page numbers from 1.
        int next = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].number, p + 1);
            ASSERT_EQ(pages[p].rows.size(), qsizetype(c.rowsOnPages[p])) << "page " << p + 1;
            for (const Row& row : pages[p].rows)
                EXPECT_EQ(row.chord, next++);
        }
    }
}

TEST(PrintLayout, RowTopsStepBy120BelowTheHeadingOnlyOnTheFirstPage) {
    // Called without a last page, layout places all ten chords. Tops are 50 + 120 * r on the first
    // page and 120 * r on the second, so row 1 stands at 170 and 120.
    const QList<Page> pages = layout(10, 720);
    ASSERT_EQ(pages.size(), 2);
    const int firstTops[] = {50, 170, 290, 410, 530};
    const int laterTops[] = {0, 120, 240, 360, 480};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(pages[0].rows[r].top, firstTops[r]);
        EXPECT_EQ(pages[1].rows[r].top, laterTops[r]);
    }
}
