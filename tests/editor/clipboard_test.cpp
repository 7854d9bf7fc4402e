// The chord clipboard, the chord table's contextual menu and the menu-bar commands.
#include "EditorFixture.h"
#include "FileDialogs.h"
#include "ProgressionPrinting.h"
#include "RebuildableCCM.h"
#include "SmartSplitter.h"
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>

using ChordClipboard = EditorTest;

namespace {
// True when the system clipboard holds the private type with exactly the bytes "clip" and neither
// text nor an image. The tests read the copied chords from clip, so this checks the marker alone.
bool markerOnClipboard() {
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    // mimeData() can return null, so d is tested before anything is read from it.
    return d && d->data(QLatin1String(EditorHooks::clipMimeType)) == "clip" && !d->hasText() &&
           !d->hasImage();
}
} // namespace

// Follows one block through copy, paste into another progression and a second paste. The chord
// numbers count semitones from C = 1, so "5:7:2:words" is E 7 with two beats and the lyric
// "words".
TEST_F(ChordClipboard, CopyThenPasteAfterTheFirstSelectedChordOfAnotherProgression) {
    progressionsWindow* w =
        editorWith({progression("A", {"1:Major", "3:Minor", "5:7:2:words", "6:dim", "8:aug"}),
                    progression("B", {"10:Major", "12:Minor", "1:7"})});
    select(w, 0);
    w->proglist()->setFocus();
    // The arguments are the first row and a count: rows 2, 3 and 4, which are E 7, F dim and G
    // aug.
    w->proglist()->selectRows(2, 3);
    ASSERT_TRUE(w->_EditCopy_Action());
    EXPECT_TRUE(markerOnClipboard());
    EXPECT_TRUE(w->pasteAvailable());
    EXPECT_TRUE(item("EditPaste")->Enabled()) << "Paste is offered at once";
    ASSERT_EQ(clip.size(), 3);
    // Only the lyric is dropped from the copy; the two beats survive and show as "E 7 2" after the
    // paste.
    EXPECT_TRUE(clip[0]->getLyrics().isEmpty()) << "copies carry no lyrics";
    select(w, 1);
    w->proglist()->setFocus();
    // With row 0 selected the block goes in at row 1, ahead of B Minor, and then becomes the
    // selection itself: first row 1, three rows selected.
    w->proglist()->setListIndex(0);
    ASSERT_TRUE(w->_EditPaste_Action());
    EXPECT_EQ(rows(w->proglist()), "A Major 1, E 7 2, F dim 1, G aug 1, B Minor 1, C 7 1");
    EXPECT_EQ(w->proglist()->ListIndex(), 1);
    EXPECT_EQ(w->proglist()->SelCount(), 3);
    EXPECT_EQ(stored().value(1), "B|by B|120|once|10 Major 1, 5 7 2, 6 dim 1, 8 aug 1, "
                                 "12 Minor 1, 1 7 1")
        << "a paste is saved";
    // Pasted again with no chord selected: appended, independent of the first copies.
    w->proglist()->setListIndex(-1);
    // Six rows are there before this call and nothing is selected, so the three chords land on
    // rows 6 to 8, with 6 as the first selected row.
    w->pasteChords();
    EXPECT_EQ(w->proglist()->ListCount(), 9);
    EXPECT_EQ(w->proglist()->ListIndex(), 6);
    // Rows 1 and 6 both stem from clip[0]. The pointers are compared because equal values would
    // not reveal a shared object, and with a shared one an edit to one chord would change the
    // other.
    auto& chords = ovProgressionManager::Progressions[1]->myChords;
    EXPECT_NE(chords[1].get(), chords[6].get());
    EXPECT_NE(chords[1].get(), clip[0].get());
}

// Cut must do two things, fill clip and save the shortened progression. Afterwards the system
// clipboard, not the number of chords cut, decides whether Paste is possible.
TEST_F(ChordClipboard, CutRemovesTheBlockAndAnotherProgramsCopyEndsPaste) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major", "3:Minor", "5:7"})});
    select(w, 0);
    w->proglist()->setFocus();
    w->proglist()->selectRows(1, 2);
    ASSERT_TRUE(w->_EditCut_Action());
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 1");
    EXPECT_EQ(clip.size(), 2);
    // Setting text replaces all the clipboard's data, and the marker goes with it.
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    EXPECT_FALSE(w->pasteAvailable());
    w->decideMenus();
    EXPECT_FALSE(item("EditPaste")->Enabled());
    // Calling the action directly goes past the disabled menu item, so the command has to check
    // for the marker itself: it returns false and the single remaining row stays alone.
    EXPECT_FALSE(w->_EditPaste_Action());
    EXPECT_EQ(w->proglist()->ListCount(), 1);
}

// A chord is selected before the focus moves to the title, so a command that ignored the focus
// would have something to damage.
TEST_F(ChordClipboard, WithATextFieldFocusedTheCommandsActOnTheTextOnly) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major", "3:Minor"})});
    select(w, 0);
    w->proglist()->setListIndex(0);
    w->titleEdit()->setFocus();
    w->titleEdit()->selectAll();
    EXPECT_TRUE(w->_EditCopy_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "A");
    EXPECT_TRUE(clip.isEmpty());
    EXPECT_TRUE(w->_EditCut_Action());
    EXPECT_EQ(w->titleEdit()->text(), "");
    EXPECT_EQ(w->proglist()->ListCount(), 2) << "no chord was cut";
    EXPECT_TRUE(w->_EditPaste_Action());
    EXPECT_EQ(w->titleEdit()->text(), "A");
    // Clear returns false here although a chord and a progression are both selected; it must not
    // fall through to either of them.
    EXPECT_FALSE(w->_EditClear_Action());
    EXPECT_EQ(w->proglist()->ListCount(), 2);
    EXPECT_EQ(storedTitles(), "A");
}

// The same command deletes a chord or a whole progression, depending on which list has the focus.
TEST_F(ChordClipboard, ClearDeletesWhatTheFocusedListSelects) {
    progressionsWindow* w =
        editorWith({progression("A", {"1:Major", "3:Minor"}), progression("B")});
    select(w, 0);
    w->proglist()->setFocus();
    // With the table focused but no chord selected, Clear must do nothing rather than turn to the
    // selected progression.
    EXPECT_FALSE(w->_EditClear_Action()) << "no chord selected";
    w->proglist()->setListIndex(1);
    EXPECT_TRUE(w->_EditClear_Action());
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 1");
    // Progression A is still the selected row, so Clear now removes A and leaves B.
    w->grouplist()->setFocus();
    EXPECT_TRUE(w->_EditClear_Action());
    EXPECT_EQ(storedTitles(), "B");
}

TEST_F(ChordClipboard, ContextMenuRowsFollowTheMarker) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    // The rows are rebuilt before each reading, so the text reflects the clipboard at that moment;
    // "-" is a separator row.
    const auto menuRows = [w] {
        w->chordmenu()->rebuild();
        QStringList out;
        for (int i = 0; i < w->chordmenu()->RowCount(); ++i)
            out << w->chordmenu()->List(i);
        return out.join(QLatin1Char(','));
    };
    // Without the marker the Paste row is absent, not merely disabled. Cut and Copy are listed
    // even though no chord is selected yet.
    EXPECT_EQ(menuRows(), "Cut,Copy,-,Show,-,Duplicate,Delete");
    w->proglist()->setListIndex(0);
    w->chordmenu_Action(QStringLiteral("Copy"));
    EXPECT_EQ(menuRows(), "Cut,Copy,Paste,-,Show,-,Duplicate,Delete");
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    EXPECT_EQ(menuRows(), "Cut,Copy,-,Show,-,Duplicate,Delete");
}

// The commands run in sequence on one table, so each expected row list builds on the one before.
TEST_F(ChordClipboard, ContextMenuCommandsActOnTheSelection) {
    progressionsWindow* w =
        editorWith({progression("A", {"1:Major", "3:Minor:2:la", "5:7", "6:dim", "8:aug"})});
    select(w, 0);
    w->proglist()->selectRows(1, 3);
    // Three rows are selected, but only the first, D Minor, is doubled. Unlike a copy, the
    // duplicate keeps its lyric.
    w->chordmenu_Action(QStringLiteral("Duplicate"));
    EXPECT_EQ(rows(w->proglist()),
              "C Major 1, D Minor 2 la, D Minor 2 la, E 7 1, F dim 1, G aug 1");
    EXPECT_EQ(w->proglist()->ListIndex(), -1);
    EXPECT_EQ(stored().value(0).count("3 Minor 2 la"), 2) << "a duplicate is saved";
    // Duplicate left nothing selected. Rows 1 to 3 are now both D Minor chords and E 7, so Cut
    // leaves C, F and G.
    w->proglist()->selectRows(1, 3);
    w->chordmenu_Action(QStringLiteral("Cut"));
    EXPECT_EQ(rows(w->proglist()), "C Major 1, F dim 1, G aug 1");
    EXPECT_EQ(clip.size(), 3);
    // Row 2 is now G aug, whose root is 8; Show must hand that chord to the browser.
    w->proglist()->setListIndex(2);
    MainWindow* b = browser();
    w->chordmenu_Action(QStringLiteral("Show"));
    EXPECT_EQ(b->activeChord->getRoot(), 8);
    w->chordmenu_Action(QStringLiteral("Delete"));
    // An unknown command name is ignored: the stored progression lacks only G aug, which Delete
    // removed.
    w->chordmenu_Action(QStringLiteral("Nonsense"));
    EXPECT_EQ(stored().value(0), "A|by A|120|once|1 Major 1, 6 dim 1");
}

namespace {
// One situation and its expected menu state. The cases fill the fields by position, and
// neighbouring bools can be swapped without a compile error, so the order matters.
struct MenuCase {
    const char* name;
    bool select;
    // Looked up as an object name below the editor's pane; the result is used without a null
    // check, so the name must exist there.
    const char* focus; // "grouplist", "proglist", "titleEdit"
    bool chord;
    // The expected states; exports stands for the export items and for FilePrint as well.
    bool clear, cut, copy, exports;
};
} // namespace

class EditorMenus : public EditorTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(EditorMenus, DecideMenusFollowsSelectionAndFocus) {
    const MenuCase& c = GetParam();
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    // The items start enabled, so an expected false shows that decideMenus switched the item off.
    for (const char* name : {"EditCopy", "EditCut", "EditClear", "EditPaste"})
        item(name)->setEnabled(true);
    if (c.select)
        select(w, 0);
    w->pane()->findChild<QWidget*>(QLatin1String(c.focus))->setFocus();
    if (c.chord)
        w->proglist()->setListIndex(0);
    w->decideMenus();
    EXPECT_EQ(item("EditClear")->Enabled(), c.clear);
    EXPECT_EQ(item("EditCut")->Enabled(), c.cut);
    EXPECT_EQ(item("EditCopy")->Enabled(), c.copy);
    // No case copies a chord, so Paste is off in all of them.
    EXPECT_FALSE(item("EditPaste")->Enabled());
    for (const char* name :
         {"FileExportprogression", "ExportProgressionPlaintextfile", "ExportProgressionMusicXML",
          "ExportProgressionStandardMIDIfile", "ExportProgressionOrvelladocument", "FilePrint"})
        EXPECT_EQ(item(name)->Enabled(), c.exports) << name;
}

// Focus matters as much as selection: ListFocused allows Clear but neither Cut nor Copy, while
// TitleWithChord allows Cut and Copy but not Clear, which matches _EditClear_Action returning
// false in a text field.
INSTANTIATE_TEST_SUITE_P(
    Situations, EditorMenus,
    ::testing::Values(MenuCase{"NoProgression", false, "grouplist", false, false, false, true,
                               false},
                      MenuCase{"ListFocused", true, "grouplist", false, true, false, false, true},
                      MenuCase{"TableWithChord", true, "proglist", true, true, true, true, true},
                      MenuCase{"TableNoChord", true, "proglist", false, false, false, false, true},
                      MenuCase{"TitleWithChord", true, "titleEdit", true, false, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChordClipboard, PrintFromTheToolbarAndTheMenuPrintsTheSelectedProgression) {
    QList<QWidget*> parents;
    const QString pdf = dir.path() + QStringLiteral("/printed.pdf");
    // Stands in for the dialog: it records the parent, sends the output to a PDF file and returns
    // true as if the user had accepted.
    ProgressionPrinting::setPrintDialog([&](QPrinter& printer, QWidget* parent) {
        parents << parent;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    progressionsWindow* w = editorWith({progression("A", {"1:Major"}), progression("B")});
    select(w, 0);
    w->tb_Action(w->printButton());
    ASSERT_EQ(parents.size(), 1);
    EXPECT_EQ(parents[0], w) << "the editor is the dialog's parent";
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // The return value is false even though the dialog was reached, as the second recorded parent
    // shows, so it does not tell whether printing took place.
    EXPECT_FALSE(w->menuAction(QStringLiteral("FilePrint")));
    EXPECT_EQ(parents.size(), 2);
    select(w, -1);
    w->tb_Action(w->printButton());
    EXPECT_EQ(parents.size(), 2) << "nothing selected: nothing printed";
    // The handler refers to local variables of this test, so it must not stay installed after they
    // are gone.
    ProgressionPrinting::setPrintDialog({});
}

TEST_F(ChordClipboard, WithTheEditorInFrontTheExportItemsWorkOnTheSelectedProgression) {
    progressionsWindow* w = editorWith({progression("Blues", {"1:Major", "6:7"})});
    // The menu bar asks this function which window is in front; returning the editor makes the
    // items work on its selection.
    services->bar.frontWindow = [w] { return w; };
    services->bar.runEnablingPass();
    EXPECT_FALSE(item("FilePrint")->Enabled()) << "nothing selected";
    EXPECT_FALSE(item("ExportProgressionPlaintextfile")->Enabled());
    select(w, 0);
    // The pass is run again because the selection has changed since the items were last decided.
    services->bar.runEnablingPass();
    for (const char* name : {"FilePrint", "FileExportprogression", "ExportProgressionPlaintextfile",
                             "ExportProgressionMusicXML", "ExportProgressionStandardMIDIfile",
                             "ExportProgressionOrvelladocument"})
        EXPECT_TRUE(item(name)->Enabled()) << name;

    QStringList proposed;
    const QString out = dir.path() + QStringLiteral("/blues.txt");
    ovFileDialogs::Handlers dialogs;
    // Answers the save dialog with a fixed path and notes the name that was proposed to the user.
    dialogs.saveFile = [&](const QString&, const QString& name, const QString&) {
        proposed << name;
        return out;
    };
    dialogs.confirmOverwrite = [](const QString&) { return true; };
    const ovFileDialogs::Handlers before = ovFileDialogs::install(dialogs);
    services->bar.performAction(item("ExportProgressionPlaintextfile"));
    // The earlier handlers go back before the assertions, so a failing ASSERT cannot leave lambdas
    // behind that refer to locals.
    ovFileDialogs::install(before);
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_TRUE(proposed[0].startsWith("Blues"));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Blues"));
}
