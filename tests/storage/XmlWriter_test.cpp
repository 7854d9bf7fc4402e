// The exact text the writer makes.
#include "storage/plst_ArrayProperty.h"
#include "storage/plst_DataProperty.h"
#include "storage/plst_DateProperty.h"
#include "storage/plst_IntegerProperty.h"
#include "storage/plst_PropertyList.h"
#include "storage/plst_RealProperty.h"
#include "storage/plst_StringProperty.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Builds property lists in memory, turns them into XML with GetXMLString() and compares the result
// character for character, tabs included. The fixed head below is shared by two helpers that work
// in opposite directions: document() wraps expected lines into a whole document, while entries()
// checks and strips the wrapping of a real one and returns the lines between. The data test with a
// character of two units and the test of reals also pass the text to the plst_PropertyList
// constructor, to check that the values survive the round trip.
const QString kHead =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                   "<plist version=\"1.0\">\n");
// Has no leading tab: the expected texts below show it at the start of its line however deep the
// repeated node lies.
const QString kLoop =
    QStringLiteral("<!--ERROR: A loop was detected and avoided in the plist structure!-->");

// The document around the lines of the root dict's entries.
QString document(const QStringList& entryLines) {
    QString out = kHead + QStringLiteral("<dict>\n");
    for (const QString& line : entryLines)
        out += line + QLatin1Char('\n');
    // No newline follows the closing plist tag; the first test checks that separately.
    return out + QStringLiteral("</dict>\n</plist>");
}

// Returns the lines inside the root dict, still indented. The checks in here are EXPECT because
// gtest's ASSERT macros return without a value and cannot be used in a function that returns one,
// so a wrong head or tail is reported and the cutting still goes on.
QStringList entries(const plst_PropertyList& list) {
    const QString text = list.GetXMLString();
    const QString head = kHead + QStringLiteral("<dict>\n");
    const QString tail = QStringLiteral("</dict>\n</plist>");
    EXPECT_TRUE(text.startsWith(head));
    EXPECT_TRUE(text.endsWith(tail));
    QString middle = text.mid(head.size(), text.size() - head.size() - tail.size());
    // The newline that ends the last entry would otherwise make split() return an extra empty
    // line, and a single key and value would count as three lines instead of two.
    if (middle.endsWith(QLatin1Char('\n')))
        middle.chop(1);
    // Splitting an empty string gives one empty item, not none, so an empty root dict needs its
    // own answer.
    return middle.isEmpty() ? QStringList() : middle.split(QLatin1Char('\n'));
}

} // namespace

TEST(XmlWriter, EmptyListAndAPreferenceExample) {
    plst_PropertyList empty;
    EXPECT_EQ(empty.GetXMLString(), document({}));
    EXPECT_FALSE(empty.GetXMLString().endsWith(QLatin1Char('\n')));

    plst_PropertyList list;
    list.Add(QStringLiteral("lastpref"), QStringLiteral("playback"));
    list.Add(QStringLiteral("velocity"), 110);
    auto progressions = std::make_shared<plst_ArrayProperty>();
    // An empty dict inside an array still gets its opening and closing tags, each on its own line
    // and one tab deeper than the array.
    progressions->Append(std::make_shared<plst_DictProperty>());
    list.Add(QStringLiteral("progressions"), progressions);
    EXPECT_EQ(list.GetXMLString(), document({
                                       "\t<key>lastpref</key>",
                                       "\t<string>playback</string>",
                                       "\t<key>velocity</key>",
                                       "\t<integer>110</integer>",
                                       "\t<key>progressions</key>",
                                       "\t<array>",
                                       "\t\t<dict>",
                                       "\t\t</dict>",
                                       "\t</array>",
                                   }));
    // Writing must leave nothing behind in the list: a node noted as already met in the first call
    // must not count as a repeat in the second.
    EXPECT_EQ(list.GetXMLString(), list.GetXMLString());
}

TEST(XmlWriter, ScalarElements) {
    // Each case adds one value under the key "v" and gives the single line expected for it; what
    // names the case in a failure message.
    struct Case {
        const char* what;
        std::function<void(plst_PropertyList&)> fill;
        const char* line;
    } cases[] = {
        {"negative integer", [](auto& l) { l.Add(QStringLiteral("v"), -5); },
         "\t<integer>-5</integer>"},
        {"real", [](auto& l) { l.Add(QStringLiteral("v"), 0.1); }, "\t<real>0.1</real>"},
        {"whole real", [](auto& l) { l.Add(QStringLiteral("v"), 2.0); }, "\t<real>2</real>"},
        {"true", [](auto& l) { l.Add(QStringLiteral("v"), true); }, "\t<true/>"},
        {"false", [](auto& l) { l.Add(QStringLiteral("v"), false); }, "\t<false/>"},
        {"empty string", [](auto& l) { l.Add(QStringLiteral("v"), QString()); },
         "\t<string></string>"},
        {"date",
         [](auto& l) {
             l.Add(QStringLiteral("v"),
                   std::make_shared<platform::Date>(platform::Date{2009, 3, 5, 7, 4, 9, 0}));
         },
         "\t<date>2009-03-05T07:04:09Z</date>"},
        {"date an hour ahead of UTC",
         [](auto& l) {
             // The last field is the offset from UTC in seconds, and the text is always UTC:
             // 00:04:09 on 5 March less 3600 seconds is 23:04:09 on 4 March, so the day changes
             // too.
             l.Add(QStringLiteral("v"),
                   std::make_shared<platform::Date>(platform::Date{2009, 3, 5, 0, 4, 9, 3600}));
         },
         "\t<date>2009-03-04T23:04:09Z</date>"},
        {"early year",
         [](auto& l) {
             // The year is padded to four digits, 812 becoming 0812.
             l.Add(QStringLiteral("v"),
                   std::make_shared<platform::Date>(platform::Date{812, 1, 2, 0, 0, 0, 0}));
         },
         "\t<date>0812-01-02T00:00:00Z</date>"},
        {"reserved characters",
         [](auto& l) { l.Add(QStringLiteral("v"), QStringLiteral("a&b<c>d\"e'")); },
         "\t<string>a&amp;b&lt;c&gt;d\"e'</string>"},
        {"carriage return", [](auto& l) { l.Add(QStringLiteral("v"), QStringLiteral("aug 7\r")); },
         "\t<string>aug 7&#13;</string>"},
        {"characters XML cannot carry",
         [](auto& l) {
             l.Add(QStringLiteral("v"), QStringLiteral("a\x01"
                                                       "b\x1f"
                                                       "c\uFFFE") +
                                            QChar(0xD800));
         },
         "\t<string>abc</string>"},
        {"astral character kept",
         [](auto& l) { l.Add(QStringLiteral("v"), QStringLiteral("\U0001D11E")); },
         "\t<string>\U0001D11E</string>"},
    };
    for (const auto& c : cases) {
        plst_PropertyList list;
        c.fill(list);
        const QStringList lines = entries(list);
        // ASSERT, because the two lines are indexed next; a wrong count ends the whole test, so
        // later cases do not run.
        ASSERT_EQ(lines.size(), 2) << c.what;
        EXPECT_EQ(lines[0], "\t<key>v</key>") << c.what;
        EXPECT_EQ(lines[1], QString::fromUtf8(c.line)) << c.what;
    }
}

TEST(XmlWriter, DataIsCutIntoPiecesOfSixty) {
    // The text takes length / 60 + 1 lines, rounded down: 61 gives a full line and one of a single
    // character, 60 a full line and one with only its tabs, 0 just the line of tabs.
    struct Case {
        int length;
        QStringList lines;
    } cases[] = {
        {61, {"\t<data>", "\t\t" + QString(60, 'A'), "\t\tA", "\t</data>"}},
        {60, {"\t<data>", "\t\t" + QString(60, 'A'), "\t\t", "\t</data>"}},
        {0, {"\t<data>", "\t\t", "\t</data>"}},
    };
    for (const auto& c : cases) {
        plst_PropertyList list;
        list.Add(QStringLiteral("d"),
                 std::make_shared<plst_DataProperty>(QString(c.length, QLatin1Char('A')), true));
        QStringList expected{"\t<key>d</key>"};
        expected += c.lines;
        EXPECT_EQ(entries(list), expected) << c.length;
    }
}

TEST(XmlWriter, DataLinesNeverSplitACharacterBeyondTheBasicPlane) {
    const QString clef = QStringLiteral("\U0001D11E");
    // The clef takes two UTF-16 units. After 59 letters it would end at unit 61, so the line stops
    // at 59; after 58 it ends exactly at 60 and stays, leaving B for the next line.
    struct Case {
        int before;
        QStringList lines;
    } cases[] = {
        // The pair would straddle the sixtieth unit: it moves whole to the next line.
        {59, {"\t<data>", "\t\t" + QString(59, 'A'), "\t\t" + clef + "B", "\t</data>"}},
        {58, {"\t<data>", "\t\t" + QString(58, 'A') + clef, "\t\tB", "\t</data>"}},
    };
    for (const auto& c : cases) {
        const QString text = QString(c.before, QLatin1Char('A')) + clef + QStringLiteral("B");
        plst_PropertyList list;
        list.Add(QStringLiteral("d"), std::make_shared<plst_DataProperty>(text, true));
        QStringList expected{"\t<key>d</key>"};
        expected += c.lines;
        EXPECT_EQ(entries(list), expected) << c.before;
        // Reading back must drop the line breaks and tabs put in for layout and join the pieces
        // into the same text.
        const plst_PropertyList back(list.GetXMLString());
        EXPECT_EQ(back.GetItemAsString(QStringLiteral("d")), text) << c.before;
    }
}

TEST(XmlWriter, NodesMetTwiceBecomeTheLoopComment) {
    // One string under two keys: the second entry and its key are left out.
    plst_PropertyList twice;
    auto name = std::make_shared<plst_StringProperty>(QStringLiteral("x"));
    twice.root()->Add(QStringLiteral("first"), name);
    auto holder = std::make_shared<plst_ArrayProperty>();
    twice.Add(QStringLiteral("list"), holder);
    twice.Add(QStringLiteral("second"), std::make_shared<plst_IntegerProperty>(1));
    // Shared from another container: the guard does not see it, the writer does.
    holder->Append(name);
    // Inside the array the comment stands where the repeated string would have been, and the
    // array's own tags remain. Writing then goes on with the next key.
    EXPECT_EQ(entries(twice), QStringList({"\t<key>first</key>", "\t<string>x</string>",
                                           "\t<key>list</key>", "\t<array>", kLoop, "\t</array>",
                                           "\t<key>second</key>", "\t<integer>1</integer>"}));

    // The root holding itself: the comment at once.
    plst_PropertyList self;
    self.root()->Add(QStringLiteral("me"), self.root());
    EXPECT_EQ(entries(self), QStringList({kLoop}));
    // Undoes the self-reference before the list goes out of scope.
    self.Remove(QStringLiteral("me"));

    // A dict whose only entry is itself is written once more inside itself.
    plst_PropertyList inner;
    auto d = std::make_shared<plst_DictProperty>();
    inner.Add(QStringLiteral("chords"), d);
    d->Add(QStringLiteral("chords"), d);
    EXPECT_EQ(entries(inner),
              QStringList({"\t<key>chords</key>", "\t<dict>", "\t\t<key>chords</key>", "\t\t<dict>",
                           kLoop, "\t\t</dict>", "\t</dict>"}));
    // d holds a shared pointer to itself, so without this its count would never reach zero and the
    // dict would leak.
    d->Clear();

    // Empty containers never enter the set and are written in full each time.
    plst_PropertyList empties;
    auto empty = std::make_shared<plst_ArrayProperty>();
    auto a = std::make_shared<plst_DictProperty>();
    auto b = std::make_shared<plst_DictProperty>();
    a->Add(QStringLiteral("e"), empty);
    b->Add(QStringLiteral("e"), empty);
    empties.Add(QStringLiteral("a"), a);
    empties.Add(QStringLiteral("b"), b);
    // Both dicts lie directly under the root, so the shared array is indented by two tabs in each;
    // count() matches whole lines.
    EXPECT_EQ(entries(empties).count(QStringLiteral("\t\t<array>")), 2);
}

TEST(XmlWriter, WritesKeysInTheDictsOwnOrder) {
    plst_PropertyList list;
    // The keys are added in an order that is not alphabetical, so a writer that sorted them would
    // put alpha first and fail.
    for (const char* key : {"zeta", "alpha", "mid"})
        list.Add(QString::fromLatin1(key), 1);
    // Each entry takes a key line and a value line, which puts the keys at 0, 2 and 4.
    const QStringList lines = entries(list);
    EXPECT_EQ(lines[0], "\t<key>zeta</key>");
    EXPECT_EQ(lines[2], "\t<key>alpha</key>");
    EXPECT_EQ(lines[4], "\t<key>mid</key>");
}

TEST(XmlWriter, RealsReadBackAsTheSameDouble) {
    // Chosen to strain the number format: a third needs 17 significant digits, 5e-324 is the
    // smallest double above zero, and the infinities have no digits at all.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -2.5,
                             1e300,
                             5e-324,
                             123456789012345678.0,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double v : values) {
        plst_PropertyList list;
        list.Add(QStringLiteral("r"), v);
        const plst_PropertyList again(list.GetXMLString());
        // The cast gives null if the value came back as another type, for example a large whole
        // number read as an integer.
        auto real =
            std::dynamic_pointer_cast<plst_RealProperty>(again.GetItem(QStringLiteral("r")));
        ASSERT_NE(real, nullptr) << v;
        // Exact equality is meant: a writer that dropped even the last digit needed would fail
        // here.
        EXPECT_EQ(real->GetValue(), v);
    }
    // NaN is apart from the table because it never equals itself, so EXPECT_EQ could not pass.
    plst_PropertyList nan;
    nan.Add(QStringLiteral("r"), std::numeric_limits<double>::quiet_NaN());
    // The list read back is a temporary that dies at the end of this statement; the shared pointer
    // keeps the node alive for the checks below.
    auto real = std::dynamic_pointer_cast<plst_RealProperty>(
        plst_PropertyList(nan.GetXMLString()).GetItem(QStringLiteral("r")));
    ASSERT_NE(real, nullptr);
    EXPECT_TRUE(std::isnan(real->GetValue()));
}

TEST(XmlWriter, EntriesWithoutATextFormAreLeftOut) {
    plst_PropertyList list;
    list.Add(QStringLiteral("missing"), plst_Node());
    list.Add(QStringLiteral("never"), platform::DateRef());
    auto array = std::make_shared<plst_ArrayProperty>();
    array->Append(platform::DateRef());
    array->Append(plst_Node());
    list.Add(QStringLiteral("list"), array);
    // In the dict the key goes together with its missing value, so no key is left without one. The
    // array loses both elements but is itself still written.
    EXPECT_EQ(entries(list), QStringList({"\t<key>list</key>", "\t<array>", "\t</array>"}));
}
