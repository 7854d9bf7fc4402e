// The typed-beats syntax, the text form of durations and the progression chord's dictionary.
#include "ovBeats.h"
#include "ovProgressionChord.h"
#include "plst_DictProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_RealProperty.h"
#include "plst_StringProperty.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

// One text with the three parts parse() must give, the text it is rewritten to, and its length,
// which is whole + num / denom: 2, 10, 16 is 2.625 beats.
struct Accepted {
    const char* text;
    int whole, num, denom;
    const char* normalised;
    double beats;
};

// Decimals turn into halves, quarters or thirds, with .33 and .66 standing for the thirds. A lone
// fraction equal to one, such as 4/4, becomes 1/1. Denominators 2, 4 and 8 stay as typed in these
// rows, unreduced (10/8), while others such as 5, 6 or 1 are restated in sixteenths, rounding up:
// 1/5 is 3.2 sixteenths and gives 4/16, 3/5 is 9.6 and gives 10/16.
const Accepted kAccepted[] = {
    {"4", 4, 0, 1, "4", 4.0},
    {"2.5", 2, 1, 2, "2 1/2", 2.5},
    {"2.50", 2, 1, 2, "2 1/2", 2.5},
    {".5", 0, 1, 2, "1/2", 0.5},
    {"0.5", 0, 1, 2, "1/2", 0.5},
    {"0.25", 0, 1, 4, "1/4", 0.25},
    {"3.75", 3, 3, 4, "3 3/4", 3.75},
    {"1.33", 1, 1, 3, "1 1/3", 4.0 / 3.0},
    {"1.330", 1, 1, 3, "1 1/3", 4.0 / 3.0},
    {"1.66", 1, 2, 3, "1 2/3", 5.0 / 3.0},
    {"3/4", 0, 3, 4, "3/4", 0.75},
    {"4/4", 0, 1, 1, "1", 1.0},
    {"3/3", 0, 1, 1, "1", 1.0},
    {"5/5", 0, 1, 1, "1", 1.0},
    {"5/4", 0, 5, 4, "5/4", 1.25},
    {"1/5", 0, 4, 16, "4/16", 0.25},
    {"3/6", 0, 8, 16, "8/16", 0.5},
    {"2/1", 0, 32, 16, "32/16", 2.0},
    {"1 1/2", 1, 1, 2, "1 1/2", 1.5},
    {"2 3/5", 2, 10, 16, "2 10/16", 2.625},
    {"1 10/8", 1, 10, 8, "1 10/8", 2.25},
    // Rounded to sixteenths after the whole-fraction test: kept as it is, 5 beats.
    {"4 74/75", 4, 16, 16, "4 16/16", 5.0},
    {"2147483647", 2147483647, 0, 1, "2147483647", 2147483647.0},
    {"1e2", 100, 0, 1, "100", 100.0},
    // The comma is a decimal sign as the point is.
    {"1,5", 1, 1, 2, "1 1/2", 1.5},
    {"2,75", 2, 3, 4, "2 3/4", 2.75},
    {"0,25", 0, 1, 4, "1/4", 0.25},
    {",5", 0, 1, 2, "1/2", 0.5},
    {"1,33", 1, 1, 3, "1 1/3", 4.0 / 3.0},
};

// The limits around the accepted rows: a zero or negative part, a fraction equal to one after a
// whole number (1 2/2), a decimal with no matching fraction (1.3, 1.333, 2.0), and numbers beyond
// int. 2147483648 is one past the largest int, and 268435456/1 would need 268435456 * 16 =
// 4294967296 sixteenths.
const char* const kRejected[] = {"0",
                                 "-2",
                                 "",
                                 "abc",
                                 "2.0",
                                 "1.3",
                                 "1.333",
                                 "-1.5",
                                 "0/4",
                                 "3/0",
                                 "-1/2",
                                 "1/-2",
                                 "0 1/2",
                                 "1 2/2",
                                 "1 5/5",
                                 "2.",
                                 "99999999999",
                                 "1e12",
                                 "inf",
                                 "nan",
                                 "99999999999/4",
                                 "1/99999999999",
                                 "1 99999999999/2",
                                 "99999999999.5",
                                 "2147483648",
                                 "268435456/1",
                                 "0.1",
                                 "1.5.5x/",
                                 "1,3",
                                 "2,",
                                 "2,0",
                                 "-1,5"};

} // namespace

// Formatting the parsed parts must give back the normalised text, so parse() and format() have to
// change together: 4/16 must not be printed as 1/4, nor 4 16/16 as 5.
TEST(BeatsSyntax, AcceptedTextsGiveTheirNormalisedForm) {
    for (const Accepted& row : kAccepted) {
        SCOPED_TRACE(row.text);
        ovBeats::MixedBeats beats;
        QString normalised;
        ASSERT_TRUE(ovBeats::parse(QString::fromUtf8(row.text), beats, normalised));
        EXPECT_EQ(beats.whole, row.whole);
        EXPECT_EQ(beats.num, row.num);
        EXPECT_EQ(beats.denom, row.denom);
        EXPECT_EQ(normalised, QString::fromUtf8(row.normalised));
        // The text form of what was parsed is the normalised text.
        EXPECT_EQ(ovBeats::format(beats.whole, beats.num, beats.denom), normalised);
    }
}

TEST(BeatsSyntax, RejectedTextsChangeNothing) {
    for (const char* text : kRejected) {
        SCOPED_TRACE(text);
        // 7 1/2 and the marker text make a partial write visible: a parser that stored the whole
        // number before finding the fraction bad, as in 1 2/2, would leave 1 instead of 7.
        ovBeats::MixedBeats beats{7, 1, 2};
        QString normalised = QStringLiteral("unchanged");
        EXPECT_FALSE(ovBeats::parse(QString::fromUtf8(text), beats, normalised));
        EXPECT_EQ(beats.whole, 7);
        EXPECT_EQ(beats.num, 1);
        EXPECT_EQ(beats.denom, 2);
        EXPECT_EQ(normalised, QStringLiteral("unchanged"));
    }
}

// Every text of the tables written with a comma for its point reads as the point's text does.
TEST(BeatsSyntax, ACommaReadsAsThePoint) {
    QStringList texts;
    for (const Accepted& row : kAccepted)
        texts << QString::fromUtf8(row.text);
    for (const char* text : kRejected)
        texts << QString::fromUtf8(text);
    for (const QString& point : texts) {
        if (!point.contains(QLatin1Char('.')))
            continue;
        // Replaces each point, so 1.5.5x/ becomes 1,5,5x/ and must be refused as well.
        QString comma = point;
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        SCOPED_TRACE(comma.toStdString());
        ovBeats::MixedBeats byPoint, byComma;
        QString pointText, commaText;
        // Compares the verdicts first; after a shared refusal the lines below compare outputs that
        // parse() left untouched.
        ASSERT_EQ(ovBeats::parse(comma, byComma, commaText),
                  ovBeats::parse(point, byPoint, pointText));
        EXPECT_EQ(byComma.whole, byPoint.whole);
        EXPECT_EQ(byComma.num, byPoint.num);
        EXPECT_EQ(byComma.denom, byPoint.denom);
        EXPECT_EQ(commaText, pointText);
    }
}

// A zero numerator or a denominator of 1 gives a plain number, so 4, 0, 16 prints 4 and 0, 3, 1
// prints 3. format() does not check the range as parse() does: -1 prints as it is, though parse()
// refuses negative texts.
TEST(BeatsSyntax, TextFormOfStoredDurations) {
    struct Row {
        int whole, num, denom;
        const char* text;
    } rows[] = {{0, 3, 1, "3"},     {4, 0, 16, "4"}, {0, 3, 4, "3/4"},
                {2, 1, 2, "2 1/2"}, {0, 1, 1, "1"},  {-1, 0, 1, "-1"}};
    for (const Row& r : rows)
        EXPECT_EQ(ovBeats::format(r.whole, r.num, r.denom), QString::fromUtf8(r.text));
}

class ProgressionChordTest : public ::testing::Test {
protected:
    // After the type come the inversion, 0 for root position, and the octave.
    ovChord cMajor{1, QStringLiteral("Major"), 0, 4};
};

TEST_F(ProgressionChordTest, SetBeatsWithStringKeepsTheChordOnRejection) {
    for (const Accepted& row : kAccepted) {
        SCOPED_TRACE(row.text);
        ovProgressionChord chord(cMajor, 1, 0, 1);
        QString normalised;
        ASSERT_TRUE(chord.setBeatsWithString(QString::fromUtf8(row.text), normalised));
        EXPECT_DOUBLE_EQ(chord.getBeats(), row.beats);
        EXPECT_EQ(chord.formatBeats(), normalised);
    }
    // 1e12 is well formed but too large for int; the refusal must leave both the chord's 2 1/2
    // beats and the caller's string alone.
    ovProgressionChord chord(cMajor, 2, 1, 2);
    QString normalised = QStringLiteral("x");
    EXPECT_FALSE(chord.setBeatsWithString(QStringLiteral("1e12"), normalised));
    EXPECT_EQ(chord.formatBeats(), QStringLiteral("2 1/2"));
    EXPECT_DOUBLE_EQ(chord.getBeats(), 2.5);
    EXPECT_EQ(normalised, QStringLiteral("x"));
}

TEST_F(ProgressionChordTest, CloneKeepsChordAndDurationButNotLyrics) {
    ovProgressionChord chord(ovChord(10, QStringLiteral("Minor 7"), 1, 5), 1, 1, 3);
    chord.setLyrics(QStringLiteral("Amazing grace"));
    const ovProgressionChordPtr copy = chord.cloneProgressionChord();
    EXPECT_EQ(copy->getRoot(), 10);
    EXPECT_EQ(copy->getType(), QStringLiteral("Minor 7"));
    EXPECT_EQ(copy->getInversion(), 1);
    EXPECT_EQ(copy->getOctave(), 5);
    EXPECT_EQ(copy->formatBeats(), QStringLiteral("1 1/3"));
    EXPECT_TRUE(copy->getLyrics().isEmpty());
    // clone() must also yield an ovProgressionChord; a plain chord would make this cast null and
    // lose the duration.
    EXPECT_NE(std::dynamic_pointer_cast<ovProgressionChord>(chord.clone()), nullptr);
}

// The rows carry what a dictionary could easily lose: a type name ending in a carriage return, the
// inversion -1, lyrics with accents and markup characters, and the unreduced fractions 10/8 and
// 4/16.
TEST_F(ProgressionChordTest, DictionaryRoundTrip) {
    struct Row {
        int root;
        const char* type;
        int inversion, octave, whole, num, denom;
        const char* lyrics;
    } rows[] = {
        {1, "Major", 0, 4, 4, 0, 1, ""},
        {10, "Minor 7", 2, 5, 1, 10, 8, "la la"},
        {3, "aug 7\r", -1, 3, 0, 4, 16, "\u00e9t\u00e9 & <more>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        ovProgressionChord chord(ovChord(r.root, QString::fromUtf8(r.type), r.inversion, r.octave),
                                 r.whole, r.num, r.denom);
        chord.setLyrics(QString::fromUtf8(r.lyrics));
        const auto dict = chord.toDict();
        // The real entry alone could not restore the text: 1 10/8 is 2.25 beats, which would read
        // back as 2 1/4, so the parts must be stored too.
        ASSERT_EQ(dict->GetItem(QStringLiteral("beats"))->GetTypeAsString(), "real");
        ovProgressionChord back(dict);
        EXPECT_EQ(back.getRoot(), r.root);
        EXPECT_EQ(back.getType(), QString::fromUtf8(r.type));
        EXPECT_EQ(back.getInversion(), r.inversion);
        EXPECT_EQ(back.getOctave(), r.octave);
        EXPECT_EQ(back.formatBeats(), chord.formatBeats());
        EXPECT_DOUBLE_EQ(back.getBeats(), chord.getBeats());
        EXPECT_EQ(back.getLyrics(), QString::fromUtf8(r.lyrics));
        EXPECT_EQ(back.getNotesArray().size(), chord.getNotesArray().size());
    }
}

namespace {

// C major's chord dictionary, without any duration entry.
std::shared_ptr<plst_DictProperty> chordDict() {
    // Built from a plain ovChord, so it holds the chord's own entries and the rows can add a
    // duration of their choice.
    return ovChord(1, QStringLiteral("Major"), 0, 4).toDict();
}

} // namespace

// How a stored duration is chosen: usable num and denom win, with whole taken as 0 when absent;
// otherwise beats is read. A real goes through the rules of the typed syntax, so 2.5 becomes 2
// 1/2, and 0.125, which has no fraction there, ends at the default of one beat. An integer counts
// whole beats.
TEST(ProgressionChordDictionary, DurationForms) {
    struct Row {
        const char* name;
        std::function<void(plst_DictProperty&)> fill;
        const char* text;
        double beats;
    } rows[] = {
        {"num and denom without whole",
         [](auto& d) {
             d.Add("num", 1);
             d.Add("denom", 2);
         },
         "1/2", 0.5},
        {"whole, num and denom win over beats",
         [](auto& d) {
             d.Add("whole", 1);
             d.Add("num", 1);
             d.Add("denom", 2);
             d.Add("beats", 7.0);
         },
         "1 1/2", 1.5},
        {"real beats alone", [](auto& d) { d.Add("beats", 2.5); }, "2 1/2", 2.5},
        {"real beats that the syntax refuses", [](auto& d) { d.Add("beats", 0.125); }, "1", 1.0},
        {"whole real beats", [](auto& d) { d.Add("beats", 4.0); }, "4", 4.0},
        {"integer beats count whole beats", [](auto& d) { d.Add("beats", 3); }, "3", 3.0},
        {"zero denominator falls back to beats",
         [](auto& d) {
             d.Add("whole", 1);
             d.Add("num", 1);
             d.Add("denom", 0);
             d.Add("beats", 2.5);
         },
         "2 1/2", 2.5},
        {"negative denominator without beats is one beat",
         [](auto& d) {
             d.Add("whole", 1);
             d.Add("num", 1);
             d.Add("denom", -4);
         },
         "1", 1.0},
        {"negative whole falls back to beats",
         [](auto& d) {
             // Both forms are refused here, the negative whole and then the negative beats, which
             // leaves one beat.
             d.Add("whole", -3);
             d.Add("num", 0);
             d.Add("denom", 1);
             d.Add("beats", -3.0);
         },
         "1", 1.0},
        {"negative numerator",
         [](auto& d) {
             d.Add("num", -1);
             d.Add("denom", 4);
         },
         "1", 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto dict = chordDict();
        r.fill(*dict);
        ovProgressionChord chord(dict);
        EXPECT_EQ(chord.formatBeats(), QString::fromUtf8(r.text));
        EXPECT_DOUBLE_EQ(chord.getBeats(), r.beats);
        // Holds for the rows with denominators 0 and -4 too, so a division by the denominator
        // stays defined.
        EXPECT_GE(chord.getDenom(), 1);
        EXPECT_TRUE(chord.getLyrics().isEmpty());
    }
}

// Draws the line between bad values and bad structure: a value out of range falls back to another
// form or to one beat, but a missing required entry or one of the wrong type throws. Lyrics may be
// absent, yet must be text when present.
TEST(ProgressionChordDictionary, MalformedDictionariesThrow) {
    struct Row {
        const char* name;
        std::function<void(plst_DictProperty&)> change;
    } rows[] = {
        {"no duration at all", [](auto&) {}},
        {"beats of the wrong kind", [](auto& d) { d.Add("beats", QStringLiteral("4")); }},
        {"num of the wrong kind",
         [](auto& d) {
             d.Add("num", QStringLiteral("1"));
             d.Add("denom", 2);
         }},
        {"lyrics of the wrong kind",
         [](auto& d) {
             d.Add("beats", 1.0);
             d.Add("lyrics", 3);
         }},
        {"no root",
         [](auto& d) {
             d.Add("beats", 1.0);
             d.Remove("root");
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto dict = chordDict();
        r.change(*dict);
        EXPECT_ANY_THROW(ovProgressionChord chord(dict));
    }
}
