// The progression model: beat length, chord list operations and its dictionary form.
#include "Exceptions.h"
#include "ProgressionFixture.h"
#include "ovProgression.h"
#include "plst_ArrayProperty.h"
#include "plst_BooleanProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_PropertyList.h"
#include <gtest/gtest.h>

namespace {

// A progression whose chords A, B, C, D ... are told apart by their roots 1, 2, 3, 4 ...
ovProgression lettered(int count) {
    ovProgression p(QStringLiteral("Letters"), QStringLiteral("Test"), 120);
    for (int i = 1; i <= count; ++i)
        p.addChord(ovChord(i, QStringLiteral("Major"), 0, 4), 1);
    return p;
}

QString letters(const ovProgression& p) {
    QString s;
    for (const auto& c : p.myChords)
        s += QChar(u'A' + c->getRoot() - 1);
    return s;
}

} // namespace

// A beat is 60000 / tempo milliseconds with the fraction cut off, so tempo 90 gives 666. Zero and
// negative tempos give 500, the beat of tempo 120, so they never reach the division.
TEST(Progression, OneBeatFollowsTheTempo) {
    struct Row {
        int tempo, ms;
    } rows[] = {{120, 500}, {100, 600}, {80, 750}, {60, 1000},
                {90, 666},  {1, 60000}, {0, 500},  {-40, 500}};
    for (const Row& r : rows) {
        ovProgression p(QString(), QString(), r.tempo);
        EXPECT_EQ(p.oneBeat(), r.ms) << "tempo " << r.tempo;
    }
}

TEST(Progression, NewProgressionIsEmptyAndNotLooped) {
    ovProgression p(QStringLiteral("T"), QStringLiteral("C"), 120);
    EXPECT_TRUE(p.myChords.isEmpty());
    EXPECT_FALSE(p.playLooped);
    const auto dict = p.toDict();
    // An empty progression still writes its chords entry, as an empty array, because loading
    // throws when that entry is missing.
    const auto chords = std::dynamic_pointer_cast<plst_ArrayProperty>(dict->GetItem("chords"));
    ASSERT_NE(chords, nullptr);
    EXPECT_EQ(chords->Count(), 0);
    EXPECT_EQ(dict->GetItem("playLooped")->GetValueAsString(), "false");
}

TEST(Progression, AddChordOfWholeBeats) {
    ovProgression p;
    p.addChord(ovChord(8, QStringLiteral("7"), 0, 4), 4);
    ASSERT_EQ(p.myChords.size(), 1);
    EXPECT_EQ(p.myChords[0]->formatBeats(), "4");
    EXPECT_TRUE(p.myChords[0]->getLyrics().isEmpty());
}

TEST(Progression, RemoveChords) {
    struct Row {
        // Only the part of the range inside the list is removed. Start -1 with count 2 covers
        // positions -1 and 0, so just A goes; start 3 with count 5 takes only D. Adding 2147483647
        // to start 1 would overflow an int, and the row still has to leave A. A negative count
        // removes nothing.
        int start, count;
        const char* result;
    } rows[] = {{1, 2, "AD"}, {3, 5, "ABC"},  {0, 0, "ABCD"},  {-1, 2, "BCD"},
                {0, 4, ""},   {4, 1, "ABCD"}, {2, -3, "ABCD"}, {1, 2147483647, "A"}};
    for (const Row& r : rows) {
        ovProgression p = lettered(4);
        p.removeChords(r.start, r.count);
        EXPECT_EQ(letters(p), QString::fromUtf8(r.result)) << r.start << ", " << r.count;
    }
}

class ProgressionSaving : public ProgressionFixture {};

TEST_F(ProgressionSaving, MoveChordReordersAndSaves) {
    struct Row {
        // "to" is the position in the finished list: B moved from 1 to 3 gives ACDB.
        int from, to;
        const char* result;
    } rows[] = {{0, 2, "BCAD"}, {3, 0, "DABC"}, {1, 3, "ACDB"}, {2, 2, "ABCD"}};
    for (const Row& r : rows) {
        auto p = std::make_shared<ovProgression>(lettered(4));
        // Saving writes the list of progressions, so the one under test is put into it first.
        ovProgressionManager::Progressions = {p};
        // Without this, the file from the round before would pass for a save.
        QFile::remove(prefsFile());
        EXPECT_TRUE(p->moveChord(r.from, r.to));
        EXPECT_EQ(letters(*p), QString::fromUtf8(r.result));
        EXPECT_TRUE(QFile::exists(prefsFile())) << "moveChord saves";
    }
}

TEST_F(ProgressionSaving, MoveChordWithABadPositionLosesNothing) {
    // The chords have positions 0 to 3, so 4 is refused as a target although it equals the size of
    // the list.
    const std::pair<int, int> bad[] = {{-1, 0}, {4, 0}, {0, 4}, {0, -1}, {1, 100}};
    for (const auto& [from, to] : bad) {
        ovProgression p = lettered(4);
        EXPECT_THROW(p.moveChord(from, to), platform::OutOfBoundsException) << from << "->" << to;
        EXPECT_EQ(letters(p), "ABCD");
    }
}

TEST(ProgressionDictionary, RoundTrip) {
    // The ampersand and the angle brackets have to be escaped in the XML text and restored on
    // reading.
    ovProgression p(QStringLiteral("Rock & Roll"), QStringLiteral("Me <me@x>"), 93);
    p.playLooped = true;
    p.addChord(ovChord(1, QStringLiteral("Major"), 0, 4), 4);
    // Inversion, beats and lyrics differ from the first chord's, so a field lost on the way shows.
    auto second =
        std::make_shared<ovProgressionChord>(ovChord(10, QStringLiteral("Minor 7"), 1, 4), 1, 1, 2);
    second->setLyrics(QStringLiteral("words"));
    p.addChord(second);
    // Through the text of a property list, as the preference file and documents hold it.
    plst_PropertyList doc;
    doc.Add(QStringLiteral("p"), plst_Node(p.toDict()));
    const plst_PropertyList read(doc.GetXMLString());
    ovProgression back(std::dynamic_pointer_cast<plst_DictProperty>(read.GetItem("p")));
    EXPECT_EQ(back.getTitle(), p.getTitle());
    EXPECT_EQ(back.getComposer(), p.getComposer());
    EXPECT_EQ(back.getTempo(), 93);
    EXPECT_TRUE(back.playLooped);
    ASSERT_EQ(back.myChords.size(), 2);
    EXPECT_EQ(back.myChords[0]->formatBeats(), "4");
    EXPECT_EQ(back.myChords[1]->getRoot(), 10);
    EXPECT_EQ(back.myChords[1]->getType(), "Minor 7");
    EXPECT_EQ(back.myChords[1]->getInversion(), 1);
    EXPECT_EQ(back.myChords[1]->formatBeats(), "1 1/2");
    EXPECT_EQ(back.myChords[1]->getLyrics(), "words");
}

TEST(ProgressionDictionary, OptionalAndCheckedEntries) {
    auto dict = ovProgression(QStringLiteral("T"), QStringLiteral("C"), 120).toDict();
    dict->Remove("playLooped");
    EXPECT_FALSE(ovProgression(dict).playLooped);
    // A stored tempo that is not positive is replaced at load, while one of the wrong type throws,
    // as the next test shows.
    for (int tempo : {0, -5}) {
        dict->Add("tempo", tempo);
        EXPECT_EQ(ovProgression(dict).getTempo(), ovProgression::kDefaultTempo) << tempo;
    }
}

TEST(ProgressionDictionary, MalformedDictionariesThrow) {
    const char* required[] = {"title", "tempo", "composer", "chords"};
    for (const char* key : required) {
        // A fresh dictionary for each key, so that just one entry is missing at a time.
        auto dict = ovProgression(QStringLiteral("T"), QStringLiteral("C"), 120).toDict();
        dict->Remove(key);
        // A missing entry and one of the wrong type give different exceptions: nil object here,
        // illegal cast below.
        EXPECT_THROW(ovProgression p(dict), platform::NilObjectException) << key;
    }
    auto dict = ovProgression(QStringLiteral("T"), QStringLiteral("C"), 120).toDict();
    dict->Add("tempo", QStringLiteral("fast"));
    EXPECT_THROW(ovProgression p(dict), platform::IllegalCastException);
    // Built anew because the bad tempo above throws the same exception and would hide whether the
    // chord was checked.
    dict = ovProgression(QStringLiteral("T"), QStringLiteral("C"), 120).toDict();
    auto chords = std::make_shared<plst_ArrayProperty>();
    chords->Append(QStringLiteral("not a chord"));
    dict->Add("chords", plst_Node(chords));
    EXPECT_THROW(ovProgression p(dict), platform::IllegalCastException);
}
