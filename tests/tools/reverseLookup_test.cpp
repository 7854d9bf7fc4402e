// The reverse lookup: which chords a set of marked keys finds, in which order and under which
// names; marking keys with the mouse and from MIDI; showing and dragging a result.
#include "ResultListBox.h"
#include "ToolsFixture.h"
#include "bqSpiffyPopup.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovKeyboardCanvas.h"
#include "platform/Exceptions.h"
#include "reverseLookup.h"
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QTest>

namespace {

// Drives the reverse lookup window by its keys, the mouse and MIDI notes, and reads back the
// marked keys and the result rows. Toggling a key changes the set of marks, and the rows then show
// the chords made of exactly those notes. A row leads to its chord through getResult(), which a
// double click, a drag and a drop on the browser window rely on. Spelling and MIDI listening come
// from preferences, so tests set them before marking keys.
class ReverseLookupTest : public ToolsTest {
protected:
    // Gives a new window if the last one was closed and deleted. To check that no window is open,
    // use reverseLookup::existing() instead.
    reverseLookup* window() { return reverseLookup::instance(); }

    QStringList rows() {
        QStringList out;
        for (int i = 0; i < window()->resultlist()->count(); ++i)
            out << window()->resultlist()->item(i)->text();
        return out;
    }

    // Lists marked keys as "number:label", such as "5:E". Keys count from 1, and a state of "0"
    // means unmarked.
    QStringList markedKeys() {
        QStringList out;
        const ovKeyboardCanvas* kb = window()->chooseyBoard();
        for (int k = 1; k <= ovKeyboardCanvas::kKeys; ++k)
            if (kb->sequenceStates[k] != QLatin1String("0"))
                out << QStringLiteral("%1:%2").arg(k).arg(kb->sequenceText[k]);
        return out;
    }

    // Toggles, so a key that is already marked is unmarked.
    void mark(std::initializer_list<int> keys) {
        for (int k : keys)
            window()->toggleKey(k);
    }
};

struct LookupCase {
    const char* name;
    // Toggled in this order. A key's number is its semitones above C plus 1, so {1, 5, 8} is C, E,
    // G.
    std::vector<int> keys;
    bool flats;
    QStringList rows;
};

class LookupReadings : public ReverseLookupTest,
                       public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupReadings, ListsEveryMatchingChordInRootThenCatalogueOrder) {
    const LookupCase& c = GetParam();
    // Must come before the first toggle, since the rows are spelled as they are found.
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), c.flats);
    for (int k : c.keys)
        window()->toggleKey(k);
    EXPECT_EQ(rows(), c.rows);
    // Stops here on a mismatch, because the loop below indexes c.rows by the window's own count.
    ASSERT_EQ(window()->resultCount(), c.rows.size());
    // Each row's chord is the one named, in root position at octave 4.
    for (int i = 0; i < window()->resultCount(); ++i) {
        const ovChordPtr chord = window()->getResult(i);
        EXPECT_EQ(ovGlobalToolbox::normalRootName(chord->getRoot()) + ' ' + chord->getType(),
                  c.rows[i]);
        EXPECT_EQ(chord->getInversion(), 0);
        EXPECT_EQ(chord->getOctave(), 4);
    }
}

// A set can be read from several roots: {1, 5, 8, 10} is C, E, G, A, which is both C 6 and A Minor
// 7, listed from C upwards. The match must be complete, as C 9 is found with its fifth, key 8, but
// not without it.
INSTANTIATE_TEST_SUITE_P(
    Sets, LookupReadings,
    ::testing::Values(
        LookupCase{"SingleKey", {1}, true, {}}, LookupCase{"FifthDyad", {1, 8}, true, {"C 5"}},
        LookupCase{"MajorTriad", {1, 5, 8}, true, {"C Major"}},
        LookupCase{"TriadMarkedOutOfOrder", {8, 1, 5}, true, {"C Major"}},
        LookupCase{"SusTwoIsSusFour", {1, 3, 8}, true, {"C sus 2", "G sus 4"}},
        LookupCase{"AugmentedFlats", {1, 5, 9}, true, {"C aug", "E aug", "Ab aug"}},
        LookupCase{"AugmentedSharps", {1, 5, 9}, false, {"C aug", "E aug", "G# aug"}},
        LookupCase{"SixthIsMinorSeventh", {1, 5, 8, 10}, true, {"C 6", "A Minor 7"}},
        LookupCase{"MinorSeventhIsSixthFlats", {1, 4, 8, 11}, true, {"C Minor 7", "Eb 6"}},
        LookupCase{"MinorSeventhIsSixthSharps", {1, 4, 8, 11}, false, {"C Minor 7", "D# 6"}},
        LookupCase{"SixSusFourIsAddNine", {1, 6, 8, 10}, true, {"C 6 sus4", "F add 9"}},
        LookupCase{"DiminishedSeventhFlats",
                   {1, 4, 7, 10},
                   true,
                   {"C dim 7", "Eb dim 7", "Gb dim 7", "A dim 7"}},
        LookupCase{"DiminishedSeventhSharps",
                   {1, 4, 7, 10},
                   false,
                   {"C dim 7", "D# dim 7", "F# dim 7", "A dim 7"}},
        LookupCase{"SeventhFlatFive", {1, 5, 7, 11}, true, {"C 7 b5", "Gb 7 b5"}},
        LookupCase{"NinthWithItsOptionalFifth", {1, 3, 5, 8, 11}, true, {"C 9"}},
        LookupCase{"NinthWithoutItsOptionalFifth", {1, 3, 5, 11}, true, {}},
        LookupCase{
            "Thirteenth", {1, 3, 5, 6, 8, 10, 11}, true, {"C 13", "F Major 13", "G Minor 13"}},
        LookupCase{"NothingCatalogued", {1, 2}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReverseLookupTest, MarkingAKeyTwiceUnmarksItAndEmptiesTheList) {
    mark({1, 5, 8});
    ASSERT_EQ(rows(), QStringList{"C Major"});
    EXPECT_EQ(markedKeys(), (QStringList{"1:C", "5:E", "8:G"}));
    // Taking out E leaves C and G, so the list is searched again and now holds the dyad.
    mark({5});
    EXPECT_EQ(markedKeys(), (QStringList{"1:C", "8:G"}));
    EXPECT_EQ(rows(), QStringList{"C 5"});
    mark({1, 8});
    EXPECT_TRUE(markedKeys().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(window()->resultCount(), 0);
}

TEST_F(ReverseLookupTest, KeyLabelsFollowTheFlatOrSharpPreference) {
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), false);
    mark({2});
    // Key 2 was labelled when it was marked and keeps "C#" after this change; only key 4, marked
    // later, takes a flat name.
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), true);
    mark({4});
    EXPECT_EQ(markedKeys(), (QStringList{"2:C#", "4:Eb"}));
}

TEST_F(ReverseLookupTest, MouseClicksOnTheKeyboardMarkKeys) {
    ovKeyboardCanvas* kb = window()->chooseyBoard();
    // The click positions below hold for this size only, where white keys are 25 pixels wide.
    ASSERT_EQ(ovKeyboardCanvas::sizeForHeight(kb->height()), 1) << "medium keys";
    kb->grab(); // the hit test uses the size of the last drawing
    // Low on the white keys C, E and G, below the black keys.
    for (int white : {0, 2, 4})
        QTest::mouseClick(kb, Qt::LeftButton, {}, QPoint(white * 25 + 12, 90));
    EXPECT_EQ(rows(), QStringList{"C Major"});
    QTest::mouseClick(kb, Qt::LeftButton, {}, QPoint(2 * 25 + 12, 90));
    EXPECT_EQ(rows(), QStringList{"C 5"});
}

struct MidiCase {
    const char* name;
    // Value for the "RLMidiListen" preference; when false, notes must mark nothing.
    bool listen;
    std::vector<int> notes;
    QStringList marked;
};

class MidiToggling : public ReverseLookupTest, public ::testing::WithParamInterface<MidiCase> {};

// A note's remainder by 12, plus 1, is its key: 61 gives 2, and 127 gives 7 + 1 = 8, a G. Two
// notes an octave apart share a key, so 60 and then 48 mark and unmark it.
TEST_P(MidiToggling, NotesToggleTheirPitchClass) {
    const MidiCase& c = GetParam();
    ovPrefsLayer::setPrefBoolean(QStringLiteral("RLMidiListen"), c.listen);
    for (int note : c.notes)
        window()->sendMidiEvent(note, 100);
    EXPECT_EQ(markedKeys(), c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, MidiToggling,
    ::testing::Values(MidiCase{"CSharpIsKeyTwo", true, {61}, {"2:Db"}},
                      MidiCase{"EveryCIsKeyOne", true, {72}, {"1:C"}},
                      MidiCase{"SamePitchClassAgainUnmarks", true, {60, 48}, {}},
                      MidiCase{"BottomAndTopOfTheRange", true, {0, 127}, {"1:C", "8:G"}},
                      MidiCase{"NotListening", false, {60, 64, 67}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReverseLookupTest, MidiNotesFindChords) {
    // The notes give keys 10, 1 and 5. The preference is not set here, so the test counts on
    // listening being on from the start.
    for (int note : {57, 60, 64}) // A, C, E in any octave
        window()->sendMidiEvent(note, 1);
    EXPECT_EQ(rows(), QStringList{"A Minor"});
}

TEST_F(ReverseLookupTest, GetResultOutsideTheListThrows) {
    mark({1, 5, 8});
    EXPECT_NO_THROW(window()->getResult(0));
    // One row was found, so index 0 is the only valid one.
    EXPECT_THROW(window()->getResult(1), platform::OutOfBoundsException);
    EXPECT_THROW(window()->getResult(-1), platform::OutOfBoundsException);
}

TEST_F(ReverseLookupTest, GetResultHandsOutTheRowsOwnChord) {
    mark({1, 5, 8, 10});
    // Repeated calls must give the same chord, not a new copy each time.
    EXPECT_EQ(window()->getResult(1), window()->getResult(1));
    EXPECT_EQ(window()->getResult(1)->getRoot(), 10);
}

TEST_F(ReverseLookupTest, DoubleClickShowsTheChordInTheBrowserWithoutPlaying) {
    mark({1, 5, 8, 10});
    ResultListBox* list = window()->resultlist();
    list->setCurrentRow(1);
    const QRect row = list->visualItemRect(list->item(1));
    // The click goes to the viewport because visualItemRect() gives viewport coordinates.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    MainWindow* browser = MainWindow::existing();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->activeChord->getRoot(), 10);
    EXPECT_EQ(browser->activeChord->getType(), QStringLiteral("Minor 7"));
    // The browser's note list counts from 0 and chord roots from 1, so A is 9 here and 10 above.
    EXPECT_EQ(browser->thenote()->ListIndex(), 9);
}

TEST_F(ReverseLookupTest, DoubleClickWithoutASelectedRowChangesNothing) {
    mark({1, 5, 8});
    window()->resultlist()->clearSelection();
    // Called directly, since a real double click on a row would select it first.
    window()->resultlist_DoubleClick();
    // existing() is used because instance() could itself open the browser and hide the result.
    EXPECT_EQ(MainWindow::existing(), nullptr);
}

TEST_F(ReverseLookupTest, ADraggedRowCarriesItsIndexAsDecimalText) {
    mark({1, 4, 7, 10});
    ResultListBox* list = window()->resultlist();
    const QString type = QLatin1String(MainWindow::resultMimeType);
    for (int row : {0, 3}) {
        list->setCurrentRow(row);
        // The caller owns the returned data, so the test holds it in a unique_ptr.
        std::unique_ptr<QMimeData> data(list->dragData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->formats(), QStringList{type});
        EXPECT_EQ(data->data(type), QByteArray::number(row));
    }
    // In Qt this leaves the current row as it was, so dragData() must go by the selection.
    list->clearSelection();
    EXPECT_EQ(list->dragData(), nullptr) << "no selected row, no drag";
}

TEST_F(ReverseLookupTest, ADroppedRowBecomesTheBrowsersChord) {
    // The drag carries only a row number; the browser turns it into a chord through this hook,
    // which must be set before the drop. The lookup window must still be open then, as the hook
    // uses existing().
    BrowserHooks::registry().reverseLookupResult = [](int index) {
        return reverseLookup::existing()->getResult(index);
    };
    mark({1, 5, 9});
    ResultListBox* list = window()->resultlist();
    list->setCurrentRow(2);
    std::unique_ptr<QMimeData> data(list->dragData());
    MainWindow* browser = MainWindow::instance();
    // Row 2 of C aug, E aug, Ab aug has root 9.
    ASSERT_TRUE(browser->kk_DropObject(data.get(), true));
    EXPECT_EQ(browser->activeChord->getRoot(), 9);
    EXPECT_EQ(browser->activeChord->getType(), QStringLiteral("aug"));
}

TEST_F(ReverseLookupTest, WindowLayout) {
    reverseLookup* w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reverse Lookup"));
    EXPECT_EQ(QSize(w->Width(), w->Height()), QSize(428, 262));
    struct Bounds {
        const char* name;
        QRect rect;
    };
    for (const Bounds& b :
         {Bounds{"GroupBox1", {20, 93, 208, 149}}, Bounds{"chooseyBoard", {33, 123, 176, 100}},
          Bounds{"StaticText1", {20, 13, 343, 20}}, Bounds{"GroupBox2", {240, 92, 168, 150}},
          Bounds{"StaticText2", {20, 39, 388, 41}}, Bounds{"resultlist", {250, 122, 148, 101}}}) {
        auto* c = w->content()->findChild<QWidget*>(QLatin1String(b.name));
        ASSERT_NE(c, nullptr) << b.name;
        // Mapping to the content widget gives window positions even for controls nested in a group
        // box.
        const QRect inWindow(c->mapTo(w->content(), QPoint(0, 0)), c->size());
        EXPECT_EQ(inWindow, b.rect) << b.name;
    }
    EXPECT_EQ(w->content()->findChild<QGroupBox*>("GroupBox1")->title(),
              QStringLiteral("Choose notes:"));
    EXPECT_EQ(w->content()->findChild<QGroupBox*>("GroupBox2")->title(),
              QStringLiteral("Results:"));
}

TEST_F(ReverseLookupTest, ClosingDiscardsTheMarksAndTheNextWindowStartsEmpty) {
    mark({1, 5, 8});
    window()->close();
    // Closing leaves the deletion to a posted event, which is delivered here so that the window is
    // gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reverseLookup::existing(), nullptr);
    // This call opens the new window, so the check for none has to come first.
    EXPECT_TRUE(markedKeys().isEmpty());
    EXPECT_EQ(window()->resultCount(), 0);
}

} // namespace
