// The metal list box's painting: the bar under the selected row (by focus), the tint of every
// other row position down to the bottom, the white text of the selected row, the row icon.
#include "ControlsTestSupport.h"
#include "MetalListBox.h"
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace controls_test;

namespace {
// The row height that the probes and pixel counts rely on; if the list's rows had another height,
// they would look at the wrong row.
constexpr int kRow = 22;
// A point of row r away from the icon and the text.
QPoint rowProbe(int r) {
    // For row 2 this is (190, 55): near the right edge of the 200-pixel list and halfway down the
    // row.
    return {190, r * kRow + 11};
}

// Row 1 covers y from 22 to 43. The match is exact, so blended letter edges are left out, and the
// row must lie inside the image.
int countPixels(const QImage& img, int row, const QColor& colour) {
    int n = 0;
    for (int y = row * kRow; y < (row + 1) * kRow; ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == colour;
    return n;
}
} // namespace

class MetalList : public ControlsTest {
protected:
    MetalListBox* list(int rows) {
        // 8 rows of 22 pixels fill the height of 176 exactly, so every position from 0 to 7 can be
        // probed.
        auto* l = make<MetalListBox>({200, 8 * kRow});
        // Without a frame the viewport starts at the widget's corner and keeps its full size.
        l->setFrameShape(QFrame::NoFrame);
        // Hidden scroll bars keep the viewport 200 wide, so x = 190 stays on the rows even when
        // the list is longer than the view.
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < rows; ++i)
            l->addItem(QString("WWWW %1").arg(i));
        // Shown in the active window it would have the focus; the tests give it on purpose.
        l->clearFocus();
        // The list lays its rows out from the event loop.
        QCoreApplication::processEvents();
        return l;
    }
    // Grabs the viewport and not the whole widget, because item views paint their rows there.
    QImage shot(MetalListBox* l) { return l->viewport()->grab().toImage(); }
};

TEST_F(MetalList, RowsAndEmptyPositionsBelowAreTintedAndOnlyTheSelectedRowHasTheBar) {
    struct Case {
        int rows, selected;
    };
    // -1 selects nothing. The cases include an empty list and a full one with its last row
    // selected.
    const Case cases[] = {{3, -1}, {3, 0}, {3, 2}, {0, -1}, {8, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, selected " << c.selected);
        MetalListBox* l = list(c.rows);
        l->setListIndex(c.selected);
        EXPECT_EQ(l->ListIndex(), c.selected);
        const QImage img = shot(l);
        // Goes through all 8 positions, so with 3 rows the empty positions 3 to 7 are checked for
        // the tint as well.
        for (int r = 0; r < 8; ++r) {
            const QString pic = pictureOfColour(img.pixelColor(rowProbe(r)));
            if (r == c.selected)
                EXPECT_EQ(pic, "SELnofocus") << r;
            else
                EXPECT_EQ(img.pixelColor(rowProbe(r)), MetalListBox::kTint) << r;
        }
    }
}

TEST_F(MetalList, SelectedRowTextIsWhiteAndOthersBlack) {
    MetalListBox* l = list(3);
    l->setListIndex(1);
    QImage img = shot(l);
    EXPECT_GT(countPixels(img, 1, Qt::white), 0);
    EXPECT_EQ(countPixels(img, 0, Qt::white), 0);
    EXPECT_GT(countPixels(img, 0, Qt::black), 0);
    // Moving the selection moves the bar and the white text with it.
    l->setListIndex(2);
    // The earlier image is a snapshot and would still show the old selection.
    img = shot(l);
    EXPECT_EQ(img.pixelColor(rowProbe(1)), MetalListBox::kTint);
    EXPECT_EQ(pictureOfColour(img.pixelColor(rowProbe(2))), "SELnofocus");
    EXPECT_EQ(countPixels(img, 1, Qt::white), 0);
    EXPECT_GT(countPixels(img, 2, Qt::white), 0);
}

TEST_F(MetalList, EveryExistingRowHasTheNoteIconAndEmptyOnesNone) {
    MetalListBox* l = list(2);
    const QImage img = shot(l);
    EXPECT_EQ(pictureOfColour(img.pixelColor(8, 11)), "note");
    EXPECT_EQ(pictureOfColour(img.pixelColor(8, kRow + 11)), "note");
    // Position 2 lies below the last of the 2 rows, so its icon spot at y = 55 shows bare tint.
    EXPECT_EQ(img.pixelColor(8, 2 * kRow + 11), MetalListBox::kTint);
}

TEST_F(MetalList, BarFollowsTheFocus) {
    MetalListBox* l = list(3);
    l->setListIndex(0);
    // Connected before the window is activated, so the counts of one at the end also cover any
    // focus change that activation causes.
    QSignalSpy got(l, &MetalListBox::GotFocus);
    QSignalSpy lost(l, &MetalListBox::LostFocus);
    window->activateWindow();
    // A widget has the keyboard focus only while its window is active, so setFocus() has to wait
    // for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    l->setFocus();
    EXPECT_TRUE(l->HasFocus());
    EXPECT_EQ(pictureOfColour(shot(l).pixelColor(rowProbe(0))), "SELfocus");
    l->clearFocus();
    EXPECT_FALSE(l->HasFocus());
    EXPECT_EQ(pictureOfColour(shot(l).pixelColor(rowProbe(0))), "SELnofocus");
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(MetalList, OnlyTheFirstOfSeveralSelectedRowsGetsTheBar) {
    MetalListBox* l = list(4);
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    // Row 3 is selected before row 1, so "first" means the lowest row number and not the earliest
    // selection. Row 3 stays selected but is drawn with the plain tint.
    l->item(3)->setSelected(true);
    l->item(1)->setSelected(true);
    EXPECT_EQ(l->ListIndex(), 1);
    const QImage img = shot(l);
    EXPECT_EQ(pictureOfColour(img.pixelColor(rowProbe(1))), "SELnofocus");
    EXPECT_EQ(img.pixelColor(rowProbe(3)), MetalListBox::kTint);
}

TEST_F(MetalList, OwnerPaintHooksSeeEveryPositionAndTheShiftedTextX) {
    MetalListBox* l = list(2);
    QList<int> backgrounds;
    QList<int> textX;
    // Connected after list() has run its events, so paints from the set-up are not recorded.
    QObject::connect(l, &MetalListBox::CellBackgroundPaint,
                     [&](QPainter*, int row, int) { backgrounds << row; });
    QObject::connect(l, &MetalListBox::CellTextPaint,
                     [&](QPainter*, int, int, int x, int) { textX << x; });
    shot(l);
    // There are only 2 items, yet the background hook runs for all 8 positions, once each and from
    // top to bottom.
    EXPECT_EQ(backgrounds, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // The text hook, in contrast, runs for existing rows only.
    EXPECT_EQ(textX.size(), 2);
    for (int x : textX)
        EXPECT_GE(x, MetalListBox::kTextOffset);
}

TEST_F(MetalList, BarStaysUnderItsRowWhenTheListIsScrolled) {
    MetalListBox* l = list(20);
    // 30 is not a multiple of the row height, and 1000 is beyond the range, where the scroll bar
    // stops at its maximum.
    for (const int scroll : {0, 30, 5 * kRow, 1000}) {
        // Selected before scrolling, so that the scroll value set next has the last word on the
        // position.
        l->setListIndex(12);
        l->verticalScrollBar()->setValue(scroll);
        const QImage img = shot(l);
        for (int r = 0; r < 20; ++r) {
            // Asks the view where the row is now, since row number times height no longer holds
            // once the list has scrolled.
            const QRect rect = l->visualItemRect(l->item(r));
            const QPoint probe(190, rect.center().y());
            // Rows scrolled out of view have their probe outside the image and are skipped.
            if (!img.rect().contains(probe))
                continue;
            SCOPED_TRACE(testing::Message() << "scroll " << scroll << " row " << r);
            if (r == 12)
                EXPECT_EQ(pictureOfColour(img.pixelColor(probe)), "SELnofocus");
            else
                EXPECT_EQ(img.pixelColor(probe), MetalListBox::kTint);
        }
    }
}
