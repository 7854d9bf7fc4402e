// Adding, deleting, renaming and reordering progressions, the header fields and the Loop
// flag, with what the preference file holds after each.
#include "EditorFixture.h"
#include "support/DefaultLocale.h"
#include "support/FieldEntry.h"

using ProgressionListEditing = EditorTest;

// A new progression is called "Untitled Progression" in the list and in the store while its title
// field is empty, ready for typing.
TEST_F(ProgressionListEditing, AddSelectsTheNewRowWithAnEmptyFocusedTitle) {
    progressionsWindow* w = editorWith({progression("A")});
    w->addNewProgression();
    EXPECT_EQ(listRows(w->grouplist()), "A,Untitled Progression");
    EXPECT_EQ(w->grouplist()->ListIndex(), 1);
    EXPECT_EQ(w->titleEdit()->text(), "");
    EXPECT_TRUE(w->titleEdit()->hasFocus());
    EXPECT_EQ(w->editTempo()->text(), "120");
    EXPECT_EQ(w->composerEdit()->text(), "");
    EXPECT_EQ(w->proglist()->ListCount(), 0);
    // The stored form is title|composer|tempo|once or loop|chords; here the composer and the
    // chords are empty.
    EXPECT_EQ(stored().value(1), "Untitled Progression||120|once|");
    // Leaving the title field untouched names the progression with the empty text.
    w->composerEdit()->setFocus();
    EXPECT_EQ(listRows(w->grouplist()), "A,");
    EXPECT_EQ(storedTitles(), "A,");
}

// The selection keeps its index when another row moves up into it: deleting row 1 of A, B, C
// selects C at index 1. Deleting row 2 leaves no such row, so the index becomes -1.
TEST_F(ProgressionListEditing, DeleteSelectsTheFollowingRowOrNothingAfterTheLast) {
    struct Case {
        int selected;
        const char* left;
        int selectedAfter;
    } cases[] = {{1, "A,C", 1}, {2, "A,B", -1}, {0, "B,C", 0}};
    for (const Case& c : cases) {
        // The progressions are static and outlive the window, so each round has to start from an
        // empty list.
        ovProgressionManager::Progressions.clear();
        progressionsWindow* w =
            editorWith({progression("A"), progression("B", {"1:Major"}), progression("C")});
        select(w, c.selected);
        w->deleteSelectedProgression();
        EXPECT_EQ(listRows(w->grouplist()), c.left) << c.selected;
        EXPECT_EQ(storedTitles(), c.left) << c.selected;
        EXPECT_EQ(w->grouplist()->ListIndex(), c.selectedAfter) << c.selected;
        // The title field is shown only while a progression is selected.
        EXPECT_EQ(w->titleEdit()->isVisible(), c.selectedAfter >= 0) << c.selected;
        w->close();
        // Carries out pending deferred deletions at once, since the test does not return to an
        // event loop between rounds. The closed editor is then gone before the next one is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProgressionListEditing, BackspaceInTheListDeletesWithoutAsking) {
    progressionsWindow* w = editorWith({progression("A"), progression("B")});
    w->grouplist()->setFocus();
    QTest::keyClick(w->grouplist(), Qt::Key_Backspace);
    EXPECT_EQ(storedTitles(), "A,B") << "nothing selected: nothing deleted";
    select(w, 0);
    // A key other than Backspace must leave the selected progression alone.
    QTest::keyClick(w->grouplist(), Qt::Key_A);
    EXPECT_EQ(storedTitles(), "A,B");
    QTest::keyClick(w->grouplist(), Qt::Key_Backspace);
    EXPECT_EQ(storedTitles(), "B");
    // No message was shown at any point, so the deletion did not ask for confirmation.
    EXPECT_TRUE(messages.isEmpty());
}

// Stored order, list rows, selection, title field and chord table must all agree after a move.
TEST_F(ProgressionListEditing, ReorderMovesTheModelAndKeepsTheMovedRowSelected) {
    progressionsWindow* w = editorWith(
        {progression("A", {"1:Major"}), progression("B"), progression("C", {"8:7", "3:Minor"})});
    // The moves build on each other: A,B,C becomes B,C,A, then A,B,C again, then A,C,B. The target
    // is the index the row has after the move.
    struct Case {
        int from, to;
        const char* order;
    } cases[] = {{0, 2, "B,C,A"}, {2, 0, "A,B,C"}, {1, 2, "A,C,B"}};
    for (const Case& c : cases) {
        select(w, c.from);
        w->grouplist_DragReorderRows(c.from, c.to);
        EXPECT_EQ(listRows(w->grouplist()), c.order);
        EXPECT_EQ(storedTitles(), c.order);
        EXPECT_EQ(w->grouplist()->ListIndex(), c.to);
        // Titles are single letters parted by commas, so the title of row n is character 2n: for
        // to = 2 in "B,C,A" that is character 4, the A.
        EXPECT_EQ(w->titleEdit()->text(), QString(QLatin1Char(c.order[2 * c.to])));
        // A, B and C hold one, no and two chords, so a table left on the wrong progression shows
        // in the count.
        EXPECT_EQ(w->proglist()->ListCount(), w->selectedProgression()->myChords.size());
    }
}

// Taking a row out moves the rows below it up by one, so a downward move ends one less than
// insertBefore: from 0 before 3 gives 2. An upward move keeps the number: from 2 before 0 gives 0.
// A drop before the row itself or the next one changes nothing.
TEST(RowReorderPosition, ADropBeforeARowGivesTheIndexAfterTheMove) {
    struct Case {
        int from, insertBefore, to;
    } cases[] = {{0, 3, 2}, {0, 1, 0}, {2, 0, 0}, {1, 1, 1}, {0, 2, 1}, {2, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(RowReorder::positionAfterMove(c.from, c.insertBefore), c.to)
            << c.from << " before " << c.insertBefore;
}

// Each field is saved as the focus leaves it, and saving the title also updates its list row
// without losing the selection.
TEST_F(ProgressionListEditing, HeaderFieldsAreStoredOnEveryLossOfFocus) {
    progressionsWindow* w = editorWith({progression("A"), progression("B")});
    select(w, 0);
    w->titleEdit()->setFocus();
    w->titleEdit()->selectAll();
    QTest::keyClicks(w->titleEdit(), "Blues");
    QTest::keyClick(w->titleEdit(), Qt::Key_Tab);
    EXPECT_TRUE(w->composerEdit()->hasFocus()) << "Tab goes on to the next header field";
    EXPECT_EQ(listRows(w->grouplist()), "Blues,B");
    EXPECT_EQ(w->grouplist()->ListIndex(), 0);
    w->composerEdit()->selectAll();
    QTest::keyClicks(w->composerEdit(), "Me");
    w->editTempo()->setFocus();
    w->editTempo()->selectAll();
    // The field refuses the letter, so the keys 9, x and 0 leave 90.
    QTest::keyClicks(w->editTempo(), "9x0");
    w->titleEdit()->setFocus();
    EXPECT_EQ(stored().value(0), "Blues|Me|90|once|");
    // An emptied tempo field is accepted and stored as 0, not reset to the earlier tempo.
    w->editTempo()->setFocus();
    w->editTempo()->clear();
    w->titleEdit()->setFocus();
    EXPECT_EQ(ovProgressionManager::Progressions[0]->getTempo(), 0) << "an empty field reads 0";
}

// A decimal sign typed or pasted into the tempo field never joins the digits around it: the
// tempo is the whole number before it, stored and shown when editing ends, by Return or by
// leaving the field, whatever the locale.
class TempoTypedInTheEditor : public EditorTest,
                              public ::testing::WithParamInterface<TestLocale> {};

// The separator ends the number instead of being skipped, so "97,5" gives 97 and never 975. Other
// refused characters are dropped: "1a-2.34" gives 12.
TEST_P(TempoTypedInTheEditor, IsTheWholeNumberBeforeADecimalSign) {
    const DefaultLocale locale(GetParam().locale());
    const Entry typed = Entry::Typed, pasted = Entry::Pasted;
    struct Case {
        const char* text;
        Entry how;
        // The cases share one field and their order matters: the refused "abc" expects 120 because
        // the case before it left 120 there.
        int tempo;
    } cases[] = {
        {"97.5", typed, 97},  {"97,5", typed, 97},    {"9,5", typed, 9},    {"120.5", typed, 120},
        {"90", typed, 90},    {"1a-2.34", typed, 12}, {"97,5", pasted, 97}, {"120.5", pasted, 120},
        {"abc", pasted, 120}, // refused: the field keeps what it had
    };
    progressionsWindow* w = editorWith({progression("A")});
    select(w, 0);
    EditField* field = w->editTempo();
    for (const Case& c : cases) {
        // Each text is entered twice, since Return and loss of focus are separate ways to end
        // editing and both must store and show the same number.
        for (const bool byReturn : {true, false}) {
            SCOPED_TRACE(describeEntry(c.text, c.how) + (byReturn ? ", Return" : ", left"));
            enterText(field, c.text, c.how);
            if (byReturn)
                QTest::keyClick(field, Qt::Key_Return);
            else
                w->titleEdit()->setFocus();
            EXPECT_EQ(field->text(), QString::number(c.tempo));
            EXPECT_EQ(stored().value(0), QStringLiteral("A|by A|%1|once|").arg(c.tempo));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TempoTypedInTheEditor, ::testing::ValuesIn(kTestLocales),
                         testLocaleName);

// Text still being typed belongs to the progression it was typed for, even if another is selected
// before the field loses the focus.
TEST_F(ProgressionListEditing, ATypedHeaderGoesToItsOwnProgressionWhenTheSelectionMoves) {
    progressionsWindow* w = editorWith({progression("A"), progression("B")});
    select(w, 0);
    w->titleEdit()->setFocus();
    w->titleEdit()->selectAll();
    QTest::keyClicks(w->titleEdit(), "Typed for A");
    // The selection moves while the field still has the focus (an import refills the list).
    select(w, 1);
    EXPECT_EQ(w->titleEdit()->text(), "B");
    EXPECT_EQ(listRows(w->grouplist()), "Typed for A,B");
    EXPECT_EQ(storedTitles(), "Typed for A,B");
    // This is the first real loss of focus since the typing; it must not write A's text into B,
    // which is now selected.
    w->composerEdit()->setFocus();
    EXPECT_EQ(storedTitles(), "Typed for A,B") << "B keeps its own title";
    // Refilling the list must not write the field contents to the wrong progression either.
    w->loadProgressionList();
    EXPECT_EQ(storedTitles(), "Typed for A,B");
}

TEST_F(ProgressionListEditing, LoopShowsTheSelectedFlagAndIsSaved) {
    auto looped = progression("Looped");
    looped->playLooped = true;
    auto empty = progression("Empty");
    empty->playLooped = true;
    progressionsWindow* w = editorWith({looped, progression("Plain", {"1:Major"}), empty});
    const bool expected[] = {true, false, true};
    // The order 0, 1, 2, 1, 0 changes the flag at each step in both directions, so a check box
    // that was not refreshed is noticed. The comma expression selects the row before the box is
    // read.
    for (int row : {0, 1, 2, 1, 0})
        EXPECT_EQ((select(w, row), w->loopCheckbox()->isChecked()), expected[row]) << row;
    select(w, 1);
    // Plain starts without looping, so one click switches it on, and its stored word changes from
    // once to loop.
    w->loopCheckbox()->click();
    EXPECT_TRUE(ovProgressionManager::Progressions[1]->playLooped);
    EXPECT_EQ(stored().value(1), "Plain|by Plain|120|loop|1 Major 1");
}
