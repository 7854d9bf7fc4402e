// The jump-to popup: selecting by text, stepping with wrap-around over separators, and leaving
// keys to the window.
#include "ControlsTestSupport.h"
#include "bqSpiffyPopup.h"
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

using namespace controls_test;

namespace {
// Rows as texts; "-" adds a separator.
void fill(bqSpiffyPopup& p, const QStringList& rows) {
    // Clearing first lets the same popup be filled again without the new rows joining the old
    // ones.
    p.DeleteAllRows();
    for (const QString& r : rows)
        p.AddRow(r);
}

// Separators sit at 0, 3, 5, 6 and 9, which leaves 1, 2, 4, 7 and 8 as the rows a step may land
// on. The tests below name rows by these numbers, so moving an entry means reworking their
// expected values. The carriage return in row 8 is there to show that texts come back untrimmed.
const QStringList kTypes = {"-", "Major", "Minor", "-", "6", "-", "-", "7", "aug 7\r", "-"};
} // namespace

class SpiffyPopup : public ControlsTest {
protected:
    bqSpiffyPopup* popup(const QStringList& rows) {
        auto* p = make<bqSpiffyPopup>({150, 22});
        fill(*p, rows);
        return p;
    }
};

TEST_F(SpiffyPopup, SeparatorsReadAsADashAndTextsStayExact) {
    bqSpiffyPopup* p = popup(kTypes);
    p->AddSeparator();
    ASSERT_EQ(p->ListCount(), 11);
    for (int i = 0; i < kTypes.size(); ++i)
        EXPECT_EQ(p->List(i), kTypes[i]) << i;
    EXPECT_EQ(p->List(10), "-");
    // The valid indexes are 0 to 10 here, so 11 is the first one past the end. Both that and -1
    // read as an empty text.
    EXPECT_EQ(p->List(11), "");
    EXPECT_EQ(p->List(-1), "");
    p->setListIndex(8);
    EXPECT_EQ(p->Text(), "aug 7\r");
}

TEST_F(SpiffyPopup, BuildingTheRowsSelectsNothingAndRaisesNoChange) {
    auto* p = make<bqSpiffyPopup>({150, 22});
    // The spy is connected before the rows go in, so a Change raised while building would be
    // counted.
    QSignalSpy changes(p, &bqSpiffyPopup::Change);
    fill(*p, kTypes);
    EXPECT_EQ(p->ListIndex(), -1);
    p->setListIndex(2);
    // A row added behind the selection must leave both the index and the change count alone.
    p->AddRow("9");
    EXPECT_EQ(p->ListIndex(), 2);
    EXPECT_EQ(changes.count(), 1);
    // Clearing drops the selection to -1 silently: the count stays at the 1 raised by
    // setListIndex.
    p->DeleteAllRows();
    EXPECT_EQ(p->ListIndex(), -1);
    EXPECT_EQ(p->ListCount(), 0);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SpiffyPopup, StepsWrapAndPassOverSeparators) {
    struct Case {
        int from;
        bool up;
        int to;
    };
    // From 4 down, rows 5 and 6 are separators, so the step ends on 7. From 8 down it passes 9,
    // wraps, passes 0 and ends on 1. With nothing selected (-1), down finds the first real row and
    // up the last one.
    const Case cases[] = {
        {1, false, 2}, {2, false, 4}, {4, false, 7}, {8, false, 1},  {7, false, 8},
        {1, true, 8},  {4, true, 2},  {7, true, 4},  {-1, false, 1}, {-1, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.up ? " up" : " down"));
        bqSpiffyPopup* p = popup(kTypes);
        p->setListIndex(c.from);
        // Connected after the starting row is set, so that selection is not part of the count.
        QSignalSpy changes(p, &bqSpiffyPopup::Change);
        c.up ? p->moveUp() : p->moveDown();
        EXPECT_EQ(p->ListIndex(), c.to);
        // One step, one change, however many separators it passed.
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST_F(SpiffyPopup, RootsWrapAroundTheOctave) {
    const QStringList roots = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    bqSpiffyPopup* p = popup(roots);
    p->setListIndex(0);
    p->moveUp();
    EXPECT_EQ(p->Text(), "B");
    p->moveDown();
    EXPECT_EQ(p->Text(), "C");
    // Fifteen steps up from index 0 in twelve rows give -15, which wraps to 9, the "A".
    for (int i = 0; i < 15; ++i)
        p->moveUp();
    EXPECT_EQ(p->Text(), "A");
}

TEST_F(SpiffyPopup, JumpToSelectsTheLastMatchingRowOrNothing) {
    struct Case {
        QString text;
        int selected;
        int changes;
    };
    // Matches are selected one after another as the rows are walked, which the change count
    // reveals: "Twice" selects 3 and then 6 for two changes, and "-" selects 0, 5 and 9 for three.
    // So a jump, unlike a step, can land on a separator. The match is exact and case-sensitive,
    // and a text without a match leaves row 4 selected.
    const Case cases[] = {
        {"Minor", 2, 1}, {"7", 7, 1}, {"aug 7", 4, 0}, {"minor", 4, 0},
        {"Twice", 6, 2}, {"-", 9, 3}, {"", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        bqSpiffyPopup* p =
            popup({"-", "Major", "Minor", "Twice", "6", "-", "Twice", "7", "x", "-"});
        p->setListIndex(4);
        QSignalSpy changes(p, &bqSpiffyPopup::Change);
        p->jumpTo(c.text);
        EXPECT_EQ(p->ListIndex(), c.selected);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

TEST_F(SpiffyPopup, EmptyOrSeparatorOnlyPopupsDoNotLoop) {
    for (const QStringList& rows :
         {QStringList(), QStringList({"-"}), QStringList({"-", "-", "-"})}) {
        bqSpiffyPopup* p = popup(rows);
        // The starting index is read rather than assumed, since the test is about the steps
        // leaving it as it was.
        const int before = p->ListIndex();
        QSignalSpy changes(p, &bqSpiffyPopup::Change);
        p->moveUp();
        p->moveDown();
        // A large and a negative step count must also come to an end when there is no real row to
        // stop at.
        p->moveUp(57);
        p->moveDown(-9);
        EXPECT_EQ(p->ListIndex(), before);
        EXPECT_EQ(changes.count(), 0);
    }
}

TEST_F(SpiffyPopup, OneRealRowStaysSelected) {
    bqSpiffyPopup* p = popup({"-", "Major", "-"});
    p->setListIndex(1);
    // The step goes all the way round and comes back to the row it left.
    p->moveUp();
    EXPECT_EQ(p->ListIndex(), 1);
    p->moveDown();
    EXPECT_EQ(p->ListIndex(), 1);
}

TEST_F(SpiffyPopup, KeysAndTheWheelGoToTheWindow) {
    bqSpiffyPopup* p = popup(kTypes);
    p->setListIndex(1);
    EXPECT_EQ(p->focusPolicy(), Qt::NoFocus);
    // Even with the focus forced on it, the keys pass through.
    p->setFocus();
    // A filter on the window sees just the events that reach the window, so a key the popup had
    // kept for itself would be missing from the list. Returning false lets the event carry on as
    // usual.
    struct KeyWatcher : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                keys << static_cast<QKeyEvent*>(e)->key();
            return false;
        }
    } watcher;
    window->installEventFilter(&watcher);
    const QList<int> keys = {Qt::Key_Up, Qt::Key_Down,  Qt::Key_Left,   Qt::Key_Right, Qt::Key_M,
                             Qt::Key_7,  Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    for (int k : keys)
        QTest::keyClick(p, Qt::Key(k));
    EXPECT_EQ(p->ListIndex(), 1);
    // Comparing whole lists checks the order too, and that no key arrives twice.
    EXPECT_EQ(watcher.keys, keys);
    // A delta of -120 is one notch downwards in Qt's eighths of a degree.
    QWheelEvent wheel(QPointF(10, 10), p->mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p, &wheel);
    EXPECT_EQ(p->ListIndex(), 1);
}

// A popup gets its font before anyone opens it; its size, and its list once made, must still
// follow that font and each later one.
TEST_F(SpiffyPopup, TheSizeAndTheListFollowEveryFont) {
    bqSpiffyPopup* p = popup({"Major", "Minor 7", "-", "Dominant 13 sus 4"});
    // A plain combo box with the same rows and the same parent serves as the measure, so no pixel
    // sizes that depend on the platform's style are written here.
    QComboBox reference(window.get());
    for (int i = 0; i < p->ListCount(); ++i)
        reference.addItem(p->List(i));
    EXPECT_EQ(p->sizeHint(), reference.sizeHint());
    for (int pixels : {13, 22, 9}) {
        SCOPED_TRACE(pixels);
        QFont f = p->font();
        f.setPixelSize(pixels);
        p->setFont(f);
        reference.setFont(f);
        EXPECT_EQ(p->sizeHint(), reference.sizeHint());
        EXPECT_EQ(p->minimumSizeHint(), reference.minimumSizeHint());
    }
    // The test first asks for the list here, after three font changes, and it must carry the
    // latest. The change to 17 then covers a list that already exists.
    EXPECT_EQ(p->view()->font().pixelSize(), 9);
    QFont f = p->font();
    f.setPixelSize(17);
    p->setFont(f);
    EXPECT_EQ(p->view()->font().pixelSize(), 17);
}
