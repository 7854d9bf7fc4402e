// The chord table: its rows and tints, editing beats and lyrics, deleting, reordering, adding
// the browser's chord, dropped reverse-lookup results and showing a chord in the browser.
#include "EditorFixture.h"
#include "FileDialogs.h"
#include "support/DefaultLocale.h"
#include <QHeaderView>
#include <QMimeData>

using ChordTableEditing = EditorTest;

// Roots count semitones from 1 for C, so 2 is Db or C# and 11 is Bb or A#. C has one spelling here
// and must stay the same under both settings.
TEST_F(ChordTableEditing, RowsShowRootTypeBeatsAndLyricsSpelledByThePreference) {
    progressionsWindow* w =
        editorWith({progression("A", {"2:Major:1.5:la", "11:7:3/4", "1:Minor:2"})});
    for (const bool flat : {true, false}) {
        ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), flat);
        // On the second pass row 0 is already selected. Dropping the selection first makes
        // choosing it a real change, which fills the table again with the new spelling.
        select(w, -1);
        select(w, 0);
        EXPECT_EQ(rows(w->proglist()), flat ? "Db Major 1 1/2 la, Bb 7 3/4, C Minor 2"
                                            : "C# Major 1 1/2 la, A# 7 3/4, C Minor 2");
    }
}

TEST_F(ChordTableEditing, ColumnsShareTheWidthAndHeadingsNeverSort) {
    progressionsWindow* w = editorWith({progression("A", {"3:Minor", "1:Major"})});
    select(w, 0);
    // Lets the pending layout run, so that the widths measured below are the final ones.
    QCoreApplication::processEvents();
    const ChordTable* t = w->proglist();
    const double width = t->viewport()->width();
    // The shares add up to 10.6. A viewport 530 pixels wide would give columns of 90, 150, 90 and
    // 200.
    const double shares[] = {1.8, 3.0, 1.8, 4.0};
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(t->columnWidth(c), width * shares[c] / 10.6, 1.0) << c;
        total += t->columnWidth(c);
    }
    // Each column may be off by a pixel from rounding, but together they must fill the viewport
    // exactly, with neither a gap nor an overflow.
    EXPECT_EQ(total, int(width));
    QStringList headings;
    for (int c = 0; c < 4; ++c)
        headings << t->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, QStringList({"Root", "Interval", "Beats", "Lyrics/Notes"}));
    // The rows start as D, C, so an ascending sort set off by this click would show as C, D.
    QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(t->columnWidth(0) / 2, 5));
    EXPECT_EQ(rows(w->proglist()), "D Minor 1, C Major 1");
    EXPECT_FALSE(t->horizontalHeader()->isSortIndicatorShown());
}

TEST_F(ChordTableEditing, EvenRowsAreTintedAndSelectedRowsFilledWithWhiteText) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major", "3:Minor", "5:7"})});
    select(w, 0);
    w->proglist()->setListIndex(1);
    QCoreApplication::processEvents();
    const QImage shot = w->proglist()->viewport()->grab().toImage();
    // Samples near the right edge, clear of short cell text, at mid-height of rows 20 pixels high:
    // y is 10, 30 and 50 for rows 0, 1 and 2.
    const auto at = [&](int row) { return QColor(shot.pixel(shot.width() - 3, row * 20 + 10)); };
    EXPECT_EQ(at(0), ChordTable::kEvenTint);
    EXPECT_EQ(at(1), ChordTable::kSelectedFill);
    EXPECT_EQ(at(2), ChordTable::kEvenTint);
    // The magenta shows whether anything was painted. Row 3 is odd and not selected, so the call
    // must leave the picture alone and still return black.
    QImage cell(10, 10, QImage::Format_RGB32);
    cell.fill(Qt::magenta);
    QPainter g(&cell);
    EXPECT_EQ(w->proglist()->paintCellBackground(&g, cell.rect(), 3), QColor(Qt::black));
    g.end();
    EXPECT_EQ(QColor(cell.pixel(5, 5)), QColor(Qt::magenta)) << "odd unselected rows: no fill";
}

TEST_F(ChordTableEditing, BeatsAcceptedAreNormalisedAndSavedRefusedOnesBeepAndKeepTheOld) {
    struct Case {
        const char* typed;
        const char* shown;
        bool accepted;
    } cases[] = {{"1.5", "1 1/2", true},  {"3/4", "3/4", true}, {"2", "2", true},
                 {"abc", "2 1/2", false}, {"", "2 1/2", false}, {"-1", "2 1/2", false}};
    for (const Case& c : cases) {
        // editorWith appends, so without this the progression of the previous case would still be
        // row 0.
        ovProgressionManager::Progressions.clear();
        progressionsWindow* w = editorWith({progression("A", {"1:Major:2.5", "3:Minor"})});
        select(w, 0);
        const QStringList before = stored();
        editorBeeps = 0;
        // Calls the handler with the typed text directly, without opening a cell editor. The chord
        // starts at 2.5 beats, which is why refused input leaves "2 1/2".
        w->proglist_CellLostFocus(0, 2, QLatin1String(c.typed));
        EXPECT_EQ(w->proglist()->Cell(0, 2), c.shown) << c.typed;
        EXPECT_EQ(editorBeeps, c.accepted ? 0 : 1) << c.typed;
        // Accepted text reaches the file in its normalised form, "1.5" as "1 1/2", and the second
        // chord keeps its 1 beat. Refused text must leave the whole file as it was.
        if (c.accepted)
            EXPECT_EQ(
                stored().value(0),
                QStringLiteral("A|by A|120|once|1 Major %1, 3 Minor 1").arg(QLatin1String(c.shown)))
                << c.typed;
        else
            EXPECT_EQ(stored(), before) << c.typed;
        // Close the window and deliver its pending deletion, so that the next case does not work
        // on this one.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Beats typed into the cell: a comma is a decimal sign as the point is, whatever the locale.
class BeatsTypedInTheCell : public EditorTest, public ::testing::WithParamInterface<TestLocale> {};

// The locale stays set until the end of the test body. A comma must not be read as a thousands
// separator, so "1,5" is one and a half and not 15. "1,3" and "0,1" are refused and leave the 2
// beats in place.
TEST_P(BeatsTypedInTheCell, ACommaIsADecimalSignAsThePointIs) {
    const DefaultLocale locale(GetParam().locale());
    struct Case {
        const char* typed;
        const char* shown;
        bool accepted;
    } cases[] = {{"1,5", "1 1/2", true}, {"2,75", "2 3/4", true},  {"0,25", "1/4", true},
                 {"1.5", "1 1/2", true}, {"1 1/2", "1 1/2", true}, {"1,3", "2", false},
                 {"0,1", "2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ovProgressionManager::Progressions.clear();
        progressionsWindow* w = editorWith({progression("A", {"1:Major:2"})});
        select(w, 0);
        editorBeeps = 0;
        w->proglist()->setFocus();
        w->proglist_CellClick(0, 2, false);
        auto* editor = w->proglist()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        // The old "2" is selected when the editor opens, so typing replaces it; otherwise "1,5"
        // would arrive as "21,5".
        QTest::keyClicks(editor, QLatin1String(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->proglist()->Cell(0, 2), c.shown);
        EXPECT_EQ(editorBeeps, c.accepted ? 0 : 1);
        // For refused input the expected text is the old "2", so this one comparison covers both
        // outcomes.
        EXPECT_EQ(stored().value(0),
                  QStringLiteral("A|by A|120|once|1 Major %1").arg(QLatin1String(c.shown)));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, BeatsTypedInTheCell, ::testing::ValuesIn(kTestLocales),
                         testLocaleName);

// Only the beats and lyrics columns open an editor. Beats open with their text selected, lyrics
// with nothing selected.
TEST_F(ChordTableEditing, ClickingABeatsCellOpensItsEditorWithEverythingSelected) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major:2:words"})});
    select(w, 0);
    for (int column : {0, 1, 2, 3}) {
        // The press that precedes the click takes the focus.
        w->proglist()->setFocus();
        w->proglist_CellClick(0, column, false);
        auto* editor = w->proglist()->findChild<QLineEdit*>();
        const bool open = w->proglist()->isEditing() && editor;
        EXPECT_EQ(open, column >= 2) << column;
        if (open) {
            EXPECT_EQ(editor->selectedText(), column == 2 ? "2" : "") << column;
            // No Return is pressed: moving the focus to the title field has to commit the text.
            editor->setText(column == 2 ? "4" : "new words");
            w->titleEdit()->setFocus();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 4 new words");
}

// With one chord only row 0 exists: -1 lies before it, 1 is just past the end and 99 far beyond.
// Once no progression is selected, row 0 is refused as well. These refusals make no sound, unlike
// bad beats.
TEST_F(ChordTableEditing, AnEditedRowIsCheckedAgainstTheChords) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    const QStringList before = stored();
    for (int row : {-1, 1, 99}) {
        w->proglist_CellLostFocus(row, 3, QStringLiteral("x"));
        w->proglist_CellLostFocus(row, 2, QStringLiteral("2"));
    }
    select(w, -1);
    w->proglist_CellLostFocus(0, 3, QStringLiteral("x"));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(editorBeeps, 0);
}

TEST_F(ChordTableEditing, DeletingRemovesTheSelectedBlockAndSaves) {
    progressionsWindow* w =
        editorWith({progression("A", {"1:Major", "3:Minor", "5:7", "6:dim", "8:aug"})});
    select(w, 0);
    w->proglist()->setFocus();
    QTest::keyClick(w->proglist(), Qt::Key_Backspace);
    EXPECT_EQ(w->proglist()->ListCount(), 5) << "nothing selected: nothing deleted";
    // The second number is a count: rows 2, 3 and 4 are selected, which leaves the first two
    // chords.
    w->proglist()->selectRows(2, 3);
    QTest::keyClick(w->proglist(), Qt::Key_Backspace);
    EXPECT_EQ(rows(w->proglist()), "C Major 1, D Minor 1");
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 1, 3 Minor 1");
    // Nothing stays selected after a deletion, so a second key press cannot remove the row that
    // moved up. The button follows the selection.
    EXPECT_EQ(w->proglist()->ListIndex(), -1);
    EXPECT_FALSE(w->delchord()->isEnabled());
    w->proglist()->setListIndex(0);
    EXPECT_TRUE(w->delchord()->isEnabled());
    w->delchord_Action();
    EXPECT_EQ(stored().value(0), "A|by A|120|once|3 Minor 1");
}

TEST_F(ChordTableEditing, DeleteAndBackspaceRemoveASelectedRowButNotTextBeingTyped) {
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ovProgressionManager::Progressions.clear();
        progressionsWindow* w = editorWith({progression("A", {"1:Major:2:la", "3:Minor", "5:7"})});
        select(w, 0);
        w->proglist()->setListIndex(1);
        w->proglist()->setFocus();
        // The key goes to whichever widget holds the focus, as a real key press would, so the
        // focus handling is tested too.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 2 la, 5 7 1");

        // In a cell being edited, and in a header field, the key edits the text.
        w->proglist()->setListIndex(0);
        w->proglist()->setFocus();
        w->proglist_CellClick(0, 3, false);
        auto* cell = w->proglist()->findChild<QLineEdit*>();
        ASSERT_TRUE(w->proglist()->isEditing() && cell);
        // The cursor stands between "l" and "a": Delete takes the "a" and leaves "l", Backspace
        // takes the "l" and leaves "a".
        cell->setCursorPosition(1);
        QTest::keyClick(cell, key);
        w->titleEdit()->setFocus();
        // At the start of "A", Delete empties the title while Backspace finds nothing to remove.
        w->titleEdit()->setCursorPosition(0);
        QTest::keyClick(w->titleEdit(), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->proglist()->ListCount(), 2);
        EXPECT_EQ(w->proglist()->Cell(0, 3), key == Qt::Key_Delete ? "l" : "a");
        EXPECT_EQ(w->titleEdit()->text(), key == Qt::Key_Delete ? "" : "A");

        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ChordTableEditing, ADraggedRowMovesTheChordAndTheTableAlike) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major", "3:Minor", "5:7"})});
    select(w, 0);
    w->proglist()->setListIndex(0);
    // The target counts gaps between rows before the move: 3 is the gap below the last of three
    // rows, so the dragged chord ends up in row 2. By the same count, gaps 1 and 2 both leave row
    // 1 where it is.
    ASSERT_TRUE(w->proglist()->reorder()->dropAt(0, 3));
    EXPECT_EQ(rows(w->proglist()), "D Minor 1, E 7 1, C Major 1");
    EXPECT_EQ(stored().value(0), "A|by A|120|once|3 Minor 1, 5 7 1, 1 Major 1");
    // The selection travels with the moved chord.
    EXPECT_EQ(w->proglist()->ListIndex(), 2);
    EXPECT_FALSE(w->proglist()->reorder()->dropAt(1, 1));
    EXPECT_FALSE(w->proglist()->reorder()->dropAt(1, 2)) << "just below itself: no move";
    EXPECT_FALSE(w->proglist()->reorder()->dropAt(5, 0));
    EXPECT_EQ(stored().value(0), "A|by A|120|once|3 Minor 1, 5 7 1, 1 Major 1");
}

TEST_F(ChordTableEditing, AddAppendsTheBrowsersChordOfOneBeat) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major:2:x"})});
    select(w, 0);
    // Root 8 is G. The new chord gets 1 beat whatever the chord before it has, and that one keeps
    // its 2 beats and lyrics.
    MainWindow::instance()->changeActive(std::make_shared<ovChord>(8, QStringLiteral("7"), 0, 4));
    w->addchord_Action();
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 2 x, 8 7 1");
    EXPECT_EQ(rows(w->proglist()), "C Major 2 x, G 7 1");
    EXPECT_EQ(w->proglist()->ListIndex(), -1);
}

// A drop carries the index of a lookup result as text. With two results "2" is past the end,
// "99999999999" does not fit an int and "1x" is not a number, while spaces around a number are
// accepted. The same "1" is taken or refused depending on whether the drag began in this program.
TEST_F(ChordTableEditing, DropsAreTakenOnlyFromThisProgramWithAnExistingResult) {
    results = {std::make_shared<ovChord>(3, QStringLiteral("Minor"), 0, 4),
               std::make_shared<ovChord>(10, QStringLiteral("sus 4"), 0, 4)};
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    struct Case {
        const char* data;
        bool own;
        bool taken;
    } cases[] = {{"1", true, true},
                 {"1", false, false},
                 {"2", true, false},
                 {"-1", true, false},
                 {"1x", true, false},
                 {"", true, false},
                 {"99999999999", true, false},
                 {" 0 ", true, true}};
    int chords = 1;
    for (const Case& c : cases) {
        QMimeData data;
        data.setData(QLatin1String(progressionsWindow::resultMimeType), c.data);
        EXPECT_EQ(w->proglist_DropObject(&data, c.own), c.taken) << c.data << " " << c.own;
        // A taken drop adds exactly one row and a refused one adds none, so the count is checked
        // after each case.
        chords += c.taken ? 1 : 0;
        EXPECT_EQ(w->proglist()->ListCount(), chords) << c.data;
    }
    // Plain text lacks the result type, so it is refused even when it reads as a valid index and
    // comes from this program.
    QMimeData text;
    text.setText(QStringLiteral("1"));
    EXPECT_FALSE(w->proglist()->acceptsDrop(&text));
    EXPECT_FALSE(w->proglist_DropObject(&text, true));
    // Result 1 was dropped before result 0, so sus 4 comes ahead of Minor.
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 1, 10 sus 4 1, 3 Minor 1")
        << "a drop is saved like every other change";
}

TEST_F(ChordTableEditing, DoubleClickShowsTheChordInTheBrowserWithoutSoundingIt) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major", "8:7"})});
    select(w, 0);
    MainWindow* b = browser();
    w->proglist_DoubleClick();
    EXPECT_EQ(b->activeChord->getRoot(), 1) << "no row selected: nothing shown";
    w->proglist()->setListIndex(1);
    w->proglist_DoubleClick();
    EXPECT_EQ(b->activeChord->getRoot(), 8);
    EXPECT_EQ(b->activeChord->getType(), "7");
    EXPECT_TRUE(playLog.isEmpty());
    // Compares the pointers, not the contents: with a shared object, a change made in the browser
    // would alter the progression.
    EXPECT_NE(b->activeChord.get(), ovProgressionManager::Progressions[0]->myChords[1].get())
        << "the browser shows a copy";
}

// An import refills the list with no progression selected. The chord table, hidden then, keeps
// its rows and may keep the focus (hiding it moves its own current row on); no chord command
// may be offered or act until a progression is selected again.
TEST_F(ChordTableEditing, AfterAnImportNoChordCommandIsOfferedOrActs) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major", "3:Minor", "5:7"})});
    ovFileDialogs::Handlers dialogs;
    // Reloads the list of an open editor after an import. It asks for the existing window, so the
    // import itself does not open one.
    dialogs.refreshEditor = [] {
        if (progressionsWindow* editor = progressionsWindow::existing())
            editor->loadProgressionList();
    };
    // The handlers are shared by the whole program, so the former ones are kept and put back at
    // the end.
    const ovFileDialogs::Handlers before = ovFileDialogs::install(dialogs);
    // Chords on the clipboard, so that Paste and the copying commands have something to lose.
    select(w, 0);
    w->proglist()->setListIndex(0);
    w->copySelChord();
    ASSERT_EQ(clip.size(), 1);
    MainWindow* browser = MainWindow::instance();

    struct Start {
        const char* name;
        int row; // the chord row selected before the import, -1 for none
        bool tableFocused;
    } starts[] = {
        {"table focused, no row", -1, true},
        {"table focused, first row", 0, true},
        {"table focused, last row", 2, true},
        {"list focused, a row", 1, false},
    };
    // The handlers are called directly, because a disabled button or a hidden table would keep
    // real clicks and keys from reaching them. Each has to notice by itself that no progression is
    // selected.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"delete button", [w] { w->delchord_Action(); }},
        {"add button", [w] { w->addchord_Action(); }},
        {"Backspace in the table", [w] { w->proglist_KeyDown(QString(QChar(8))); }},
        {"double click", [w] { w->proglist_DoubleClick(); }},
        {"beats edit", [w] { w->proglist_CellLostFocus(0, 2, QStringLiteral("3")); }},
        {"lyrics edit", [w] { w->proglist_CellLostFocus(0, 3, QStringLiteral("la")); }},
        {"row dragged", [w] { w->proglist_DragReorderRows(0, 1); }},
        {"result dropped",
         [this, w] {
             // The result exists and the drop counts as the program's own, so the missing
             // selection is the one reason left to refuse it.
             results = {std::make_shared<ovChord>(3, QStringLiteral("Minor"), 0, 4)};
             QMimeData data;
             data.setData(QLatin1String(progressionsWindow::resultMimeType), "0");
             EXPECT_FALSE(w->proglist_DropObject(&data, true));
         }},
        {"menu Cut", [w] { EXPECT_FALSE(w->_EditCut_Action()); }},
        {"menu Copy", [w] { EXPECT_FALSE(w->_EditCopy_Action()); }},
        {"menu Paste", [w] { EXPECT_FALSE(w->_EditPaste_Action()); }},
        {"menu Delete", [w] { EXPECT_FALSE(w->_EditClear_Action()); }},
        {"chord menu Cut", [w] { w->chordmenu_Action(QStringLiteral("Cut")); }},
        {"chord menu Copy", [w] { w->chordmenu_Action(QStringLiteral("Copy")); }},
        {"chord menu Paste", [w] { w->chordmenu_Action(QStringLiteral("Paste")); }},
        {"chord menu Show", [w] { w->chordmenu_Action(QStringLiteral("Show")); }},
        {"chord menu Duplicate", [w] { w->chordmenu_Action(QStringLiteral("Duplicate")); }},
        {"chord menu Delete", [w] { w->chordmenu_Action(QStringLiteral("Delete")); }},
    };
    // Used after the import and again after each command, since a command might bring back the
    // selection or enable a button.
    const auto expectDeselected = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(w->selectedProgression(), nullptr);
        EXPECT_FALSE(w->proglist()->isVisible());
        EXPECT_FALSE(w->addchord()->isEnabled());
        EXPECT_FALSE(w->delchord()->isEnabled());
        EXPECT_FALSE(w->delprog()->isEnabled());
        for (const char* name : {"EditCut", "EditPaste", "EditClear"})
            EXPECT_FALSE(item(name)->Enabled()) << name;
    };

    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        select(w, 0);
        w->proglist()->setListIndex(s.row);
        if (s.tableFocused)
            w->proglist()->setFocus();
        else
            w->grouplist()->setFocus();
        // The import goes through the handler installed above, which refills the list and so drops
        // the selection.
        ASSERT_TRUE(ovProgressionManager::loadChordPro(QStringLiteral("{title: In}\n[C]la")));
        expectDeselected("after the import");

        // Taken after the import, because each pass adds one more progression to the file.
        const QStringList kept = stored();
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(name);
            const ovChordPtr shown = browser->activeChord;
            command();
            EXPECT_EQ(stored(), kept);
            // The file alone would miss a chord changed in memory and not yet saved, so the first
            // progression is compared there too.
            EXPECT_EQ(describe(*ovProgressionManager::Progressions[0]), kept.value(0));
            // A fatal check, as the next line reads clip[0]. The copied Major chord must survive
            // the cutting and copying commands.
            ASSERT_EQ(clip.size(), 1);
            EXPECT_EQ(clip[0]->getType(), "Major");
            EXPECT_TRUE(w->pasteAvailable());
            // Compares pointers, so showing even an equal chord in the browser would be noticed.
            EXPECT_EQ(browser->activeChord, shown);
            EXPECT_EQ(editorBeeps, 0);
            expectDeselected("after the command");
        }
    }
    ovFileDialogs::install(before);
}
