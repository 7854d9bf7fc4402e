// The instrument pop-up: the 128 General MIDI names in program order and when it reports a
// choice.
#include "ovInstrumentMenu.h"
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Checks the rows of the instrument pop-up, its two ways of counting and the moments at which it
// emits InstrumentChanged. The fixture opens the menu before each test, which fills the rows, and
// a signal spy collects the program numbers until reported() takes them. Programs run from 1 to
// 128 and rows from 0 to 127, so program 41 is row 40.
class InstrumentMenuTest : public ::testing::Test {
protected:
    void SetUp() override { menu.Open(); }
    ovInstrumentMenu menu;
    // Must stay declared after menu: members are built in declaration order, and the spy connects
    // to the menu in its constructor.
    QSignalSpy changes{&menu, &ovInstrumentMenu::InstrumentChanged};

    // Empties the spy as it reads, so each call returns only the changes since the one before.
    // Tests also call it just to discard the report of their own setup.
    QList<int> reported() {
        QList<int> out;
        for (const QList<QVariant>& args : changes)
            out << args.at(0).toInt();
        changes.clear();
        return out;
    }
};

TEST_F(InstrumentMenuTest, HoldsTheGeneralMidiProgramsInOrder) {
    ASSERT_EQ(menu.ListCount(), 128);
    // The first and last program of each family of eight, and the standard's own name at 117.
    const std::pair<int, const char*> programs[] = {
        {1, "Acoustic Grand Piano"},
        {8, "Clavinet"},
        {9, "Celesta"},
        {16, "Dulcimer"},
        {17, "Hammond Organ"},
        {24, "Tango Accordion"},
        {25, "Acoustic Nylon Guitar"},
        {32, "Guitar Harmonics"},
        {33, "Acoustic Fretless Bass"},
        {40, "Synth Bass 2"},
        {41, "Violin"},
        {48, "Timpani"},
        {49, "Acoustic String Ensemble"},
        {56, "Orchestra Hit"},
        {57, "Trumpet"},
        {64, "Synth Brass 2"},
        {65, "Soprano Sax"},
        {72, "Clarinet"},
        {73, "Piccolo"},
        {80, "Ocarina"},
        {81, "Square Wave"},
        {88, "Bass & Lead"},
        {89, "Fantasy"},
        {96, "Sweep"},
        {97, "Ice Rain"},
        {104, "Space"},
        {105, "Sitar"},
        {112, "Shannai"},
        {113, "Tinkle Bell"},
        {116, "Woodblock"},
        {117, "Taiko Drum"},
        {118, "Melodic Tom"},
        {120, "Reverse Cymbal"},
        {121, "Guitar Fret Noise"},
        {128, "Gunshot"},
    };
    for (const auto& [program, name] : programs)
        EXPECT_EQ(menu.List(program - 1), QString::fromUtf8(name)) << program;
    const QStringList& names = ovInstrumentMenu::instrumentNames();
    // A set drops duplicates, so a size of 128 means that many different names.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 128);
    EXPECT_FALSE(names.contains(QStringLiteral("-"))); // no separator rows
}

TEST_F(InstrumentMenuTest, ReportsEveryChangeOfTheSelectionAsItsProgramNumber) {
    menu.selectInstrument(25);
    menu.selectInstrument(1);
    EXPECT_EQ(menu.Text(), QStringLiteral("Acoustic Grand Piano"));
    menu.selectInstrument(128);
    EXPECT_EQ(menu.Text(), QStringLiteral("Gunshot"));
    menu.setListIndex(40); // the user choosing "Violin"
    EXPECT_EQ(reported(), (QList<int>{25, 1, 128, 41}));
}

TEST_F(InstrumentMenuTest, NumbersOutsideTheListLeaveTheSelectionAlone) {
    menu.selectInstrument(30);
    reported();
    for (int n : {0, -1, 129, 1000}) {
        menu.selectInstrument(n);
        // Program 30 is row 29. The numbers tried include both edges: 0 would be row -1, and 129
        // would be row 128, one past the last.
        EXPECT_EQ(menu.ListIndex(), 29) << n;
    }
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(InstrumentMenuTest, RebuildingKeepsTheSelectionAndReportsNothing) {
    menu.selectInstrument(25);
    reported();
    // Refilling the rows must neither lose row 24 nor report it as a new choice, and movingStuff
    // has to be false afterwards, or later choices would go unreported.
    menu.initialize();
    EXPECT_EQ(menu.ListCount(), 128);
    EXPECT_EQ(menu.ListIndex(), 24);
    EXPECT_FALSE(menu.movingStuff);
    EXPECT_TRUE(reported().isEmpty());

    // While the flag is set a selection still moves the row, but no signal follows.
    menu.movingStuff = true;
    menu.selectInstrument(3);
    EXPECT_EQ(menu.ListIndex(), 2);
    EXPECT_TRUE(reported().isEmpty());
}

// Uses a menu of its own, since the fixture's is already open before a test body could connect to
// Opened.
TEST(InstrumentMenuOpen, TheOwnerIsToldOnceTheRowsExistAndMaySelectThen) {
    ovInstrumentMenu menu;
    QList<int> reported;
    QObject::connect(&menu, &ovInstrumentMenu::InstrumentChanged, [&](int n) { reported << n; });
    QObject::connect(&menu, &ovInstrumentMenu::Opened, [&] {
        EXPECT_EQ(menu.ListCount(), 128);
        // Runs inside Open(), so this selection is already in place when Open() returns, and it is
        // reported like any other.
        menu.selectInstrument(41);
    });
    EXPECT_EQ(menu.ListCount(), 0);
    menu.Open();
    EXPECT_EQ(menu.Text(), QStringLiteral("Violin"));
    EXPECT_EQ(reported, QList<int>{41});
}

} // namespace
