// The lenient reader: what it makes of text it did not write. Every case is read twice, by the
// fast scanner with the parser behind it and by the parser alone, and both must agree.
#include "TreeDump.h"
#include "storage/plst_ArrayProperty.h"
#include "storage/plst_PropertyList.h"
#include "storage/plst_XmlReader.h"
#include "support/LocalZone.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

namespace {

// Wraps the body in the declaration, doctype and root element. The attributes can be replaced
// because the reader decides by the version attribute whether it accepts the document.
QString plist(const QString& body, const QString& attributes = QStringLiteral("version=\"1.0\"")) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist ") +
           attributes + QLatin1Char('>') + body + QStringLiteral("</plist>");
}

QString dict(const QString& body) {
    return plist(QStringLiteral("<dict>") + body + "</dict>");
}

// What one reading gave. The dump alone is not enough, since a failed reading and an empty dict
// both come out as {}; the flag, set when no error text was reported, separates them.
struct Read {
    QString dump;
    bool readable;
};

Read readFast(const QString& text) {
    QString error;
    auto root = plst_XmlReader::read(text, &error);
    // Without a root the dump is {}, the same as for the empty root that plst_PropertyList falls
    // back to, so all three readings can be compared with one expected text.
    return {root ? treeDump(root.get()) : QStringLiteral("{}"), error.isEmpty()};
}

Read readParser(const QString& text) {
    QString error;
    // Goes straight to the parser, which serves as the reference for what the fast path may
    // return.
    auto root = plst_XmlReader::readWithParser(text, &error);
    return {root ? treeDump(root.get()) : QStringLiteral("{}"), error.isEmpty()};
}

struct Case {
    const char* what;
    QString text;
    const char* expected;
};

// Reads the text through read(), through the parser alone and through the plst_PropertyList
// constructor, and expects the same tree from all three. Whether the text counts as readable is
// only compared between the first two, so callers that need a particular answer must check it
// themselves.
void expectBothPaths(const Case& c) {
    const Read fast = readFast(c.text);
    const Read parser = readParser(c.text);
    EXPECT_EQ(fast.dump, QString::fromUtf8(c.expected)) << c.what;
    EXPECT_EQ(parser.dump, QString::fromUtf8(c.expected)) << c.what;
    EXPECT_EQ(fast.readable, parser.readable) << c.what;
    // The document constructor gives an empty root for all unreadable text.
    EXPECT_EQ(treeDump(plst_PropertyList(c.text).root().get()), QString::fromUtf8(c.expected))
        << c.what;
}

} // namespace

TEST(XmlReader, UnreadableTextGivesAnEmptyRoot) {
    // Most of these contain a perfectly good entry, yet nothing of it may survive: a fault after
    // the dict, as with the trailing <oops>, discards what was read before it. Well-formed text is
    // refused too when it has no plist root, no dict in it, or no accepted version.
    const Case cases[] = {
        {"empty text", QString(), "{}"},
        {"not XML", QStringLiteral("velocity=110"), "{}"},
        {"malformed", dict("<key>a</key><string>x</string>").remove("</dict>"), "{}"},
        {"fault after the dict", dict("<key>a</key><integer>1</integer>") + "<oops>", "{}"},
        {"only an array", plist("<array><integer>1</integer></array>"), "{}"},
        {"bare dict at the top", QStringLiteral("<dict><key>a</key><integer>1</integer></dict>"),
         "{}"},
        {"capitalised version attribute",
         dict("<key>a</key><integer>1</integer>").replace("version=", "VERSION="), "{}"},
        {"version 1.1", plist("<dict><key>a</key><true/></dict>", "version=\"1.1\""), "{}"},
        {"no version", plist("<dict><key>a</key><true/></dict>", "id=\"1\""), "{}"},
        {"undeclared entity without a DTD",
         QStringLiteral(
             "<plist version=\"1.0\"><dict><key>a</key><string>&nbsp;</string></dict></plist>"),
         "{}"},
    };
    for (const auto& c : cases) {
        expectBothPaths(c);
        // The helper has already made sure that both paths agree on this flag, so checking one
        // covers the other.
        EXPECT_FALSE(readFast(c.text).readable) << c.what;
    }
}

// A key waits for the next value element. Unknown elements leave it waiting, a further key is
// ignored while one waits (a, b, then x stores x under a), and a value with no key waiting is
// dropped. An empty key does not count as waiting, so the value after it is lost as well.
TEST(XmlReader, AcceptsMoreThanTheWriterWrites) {
    // Dates in UTC read back with the fields of their text.
    const LocalZone utc("UTC");
    // Numbers are read leniently: abc gives 0, -3.7 is cut to -3 and 99999999999 is held at
    // 2147483647. A string must consist of a single node: text split by a comment loses its entry,
    // while a lone comment gives its own text. An empty string, integer or real is stored as an
    // empty or zero value, but an empty date stores nothing and still uses up its key, so the
    // string after it is dropped.
    const Case cases[] = {
        {"array, then the dict", plist("<array/><dict><key>a</key><integer>1</integer></dict>"),
         "{a=integer:1;}"},
        {"any letter case",
         QStringLiteral("<PLIST version=\"1\"><Dict><KEY>a</KEY><String>x</String></Dict></PLIST>"),
         "{a=string:x;}"},
        {"Version beside a zero version",
         plist("<dict><key>a</key><false/></dict>", "version=\"0\" Version=\"1\""),
         "{a=boolean:false;}"},
        {"version 1.00", plist("<dict><key>a</key><false/></dict>", "version=\"1.00\""),
         "{a=boolean:false;}"},
        {"boolean is no value name", dict("<key>a</key><boolean>1</boolean><integer>3</integer>"),
         "{a=integer:3;}"},
        {"second key is lost", dict("<key>a</key><key>b</key><string>x</string>"), "{a=string:x;}"},
        {"other element between", dict("<key>a</key><foo>9</foo><integer>5</integer>"),
         "{a=integer:5;}"},
        {"key without value", dict("<key>a</key><integer>1</integer><key>b</key>"),
         "{a=integer:1;}"},
        {"value without key", dict("<integer>1</integer><key>a</key><integer>2</integer>"),
         "{a=integer:2;}"},
        {"empty key", dict("<key></key><string>x</string><key>b</key><integer>1</integer>"),
         "{b=integer:1;}"},
        {"key of two nodes", dict("<key>a<!--c-->b</key><string>x</string>"), "{}"},
        {"white-space key", dict("<key>  </key><string>x</string>"), "{}"},
        {"white-space string", dict("<key>s</key><string> \t </string>"), "{s=string:;}"},
        {"repeated key", dict("<key>a</key><integer>1</integer><key>a</key><integer>2</integer>"),
         "{a=integer:2;}"},
        {"empty values",
         dict("<key>i</key><integer/><key>r</key><real></real><key>s</key><string/><key>d</"
              "key><data/>"),
         "{i=integer:0;r=real:0;s=string:;d=data:;}"},
        {"empty date uses up its key",
         dict("<key>d</key><date/><string>x</string><key>b</key><true/>"), "{b=boolean:true;}"},
        {"numbers",
         dict("<key>a</key><integer>abc</integer><key>b</key><integer>12</integer><key>c</"
              "key><real>2.5</real>"
              "<key>d</key><integer>99999999999</integer><key>e</key><integer>-3.7</integer>"
              "<key>f</key><integer>-12</integer><key>g</key><integer>+7</integer>"),
         "{a=integer:0;b=integer:12;c=real:2.5;d=integer:2147483647;e=integer:-3;f=integer:-12;g="
         "integer:7;}"},
        {"true with text", dict("<key>t</key><true>no</true>"), "{t=boolean:true;}"},
        {"string of three nodes",
         dict("<key>s</key><string>a<!--b-->c</string><key>n</key><integer>1</integer>"),
         "{n=integer:1;}"},
        {"references around a comment",
         dict("<key>s</key><string>a&amp;b<!--c-->d&amp;e</string><key>t</key><string>&lt;x&gt;</"
              "string>"),
         "{t=string:<x>;}"},
        {"string of a comment", dict("<key>s</key><string><!--note--></string>"),
         "{s=string:note;}"},
        {"string holding an element", dict("<key>s</key><string><b>x</b></string>"),
         "{s=string:;}"},
        {"loop comment passed over",
         dict("<key>a</key><array><integer>1</integer>\n<!--ERROR: A loop was detected and avoided "
              "in the plist structure!-->\n</array>"),
         "{a=[integer:1,];}"},
        {"data lines", dict("<key>d</key><data>\n\t\tQUJD\n\t\tREVG\n\t</data>"),
         "{d=data:QUJDREVG;}"},
        {"date", dict("<key>d</key><date>2009-03-05T07:04:09Z</date>"),
         "{d=date:2009-03-05 07:04:09;}"},
        {"malformed date is left out",
         dict("<key>d</key><date>soon</date><key>v</key><integer>1</integer>"), "{v=integer:1;}"},
        {"references", dict("<key>a&amp;b</key><string>&lt;&#13;&#x1D11E;&gt;</string>"),
         "{a&b=string:<\r\U0001D11E>;}"},
        {"CDATA", dict("<key>s</key><string><![CDATA[<raw>]]></string>"), "{s=string:<raw>;}"},
        {"carriage returns normalised", dict("<key>s</key>\r\n<string>a\r\nb\rc</string>\r\n"),
         "{s=string:a\nb\nc;}"},
        {"processing instruction", dict("<?tool x?><key>a</key><integer>1</integer>"),
         "{a=integer:1;}"},
        {"attributes ignored", dict("<key id=\"k\">a</key><integer kind=\"x\">4</integer>"),
         "{a=integer:4;}"},
        {"no declaration, no doctype",
         QStringLiteral(
             "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>"),
         "{a=integer:1;}"},
        {"nested",
         dict("<key>p</key><array><dict><key>c</key><array><integer>1</integer><string>x</string></"
              "array></dict></array>"),
         "{p=[{c=[integer:1,string:x,];},];}"},
    };
    for (const auto& c : cases)
        expectBothPaths(c);
}

TEST(XmlReader, DeepNestingIsPassedOverAndTheRestIsRead) {
    // One depth is just below the limit, one just above it and one far beyond, where handling each
    // level by recursion could exhaust the stack.
    for (const int depth : {plst_XmlReader::kMaxDepth - 2, plst_XmlReader::kMaxDepth + 5, 100000}) {
        const QString deep =
            QStringLiteral("<array>").repeated(depth) + QStringLiteral("</array>").repeated(depth);
        const QString text =
            dict("<key>deep</key>" + deep + "<key>after</key><integer>7</integer>");
        plst_PropertyList list(text);
        EXPECT_EQ(list.GetItemAsString(QStringLiteral("after")), "7") << depth;
        // The key is stored at every depth, so exceeding the limit does not drop the entry as a
        // whole, and the reader finds its way back to the key that follows.
        EXPECT_EQ(list.HasKey(QStringLiteral("deep")), true) << depth;
        // treeDump recurses once for every level kept, so this comparison itself depends on the
        // reader having limited the depth.
        EXPECT_EQ(readParser(text).dump, readFast(text).dump) << depth;
    }
}

TEST(XmlReader, EntityTricksNeitherFetchNorExplode) {
    // Entity a is 10 characters long and each of the seven after it repeats the one before ten
    // times, so &h; would expand to 100,000,000 characters.
    const QString laughs =
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
                       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                       "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
                       "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                       "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g "
                       "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                       "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
                       "<plist version=\"1.0\"><dict><key>s</key><string>&h;</string>"
                       "<key>n</key><integer>1</integer></dict></plist>");
    QElapsedTimer timer;
    timer.start();
    plst_PropertyList bomb(laughs);
    // The time limit catches an expansion that is carried out and then thrown away, which the
    // length check on the next line would not notice.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_LE(bomb.GetItemAsString(QStringLiteral("s")).size(), 100000);
    EXPECT_EQ(bomb.GetItemAsString(QStringLiteral("n")), "1") << "the rest is still read";

    // An entity that refers to itself stops the parser too; the rest of the text is still read.
    QString error;
    plst_PropertyList loop(
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY r \"&r;\">]>"
                       "<plist version=\"1.0\"><dict><key>s</key><string>&r;&amp;</string>"
                       "<key>n</key><integer>2</integer></dict></plist>"),
        &error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    // The reference to itself contributes nothing, but the &amp; right after it is still read, so
    // the string is a single ampersand and the text counts as readable.
    EXPECT_EQ(loop.GetItemAsString(QStringLiteral("s")), "&");
    EXPECT_EQ(loop.GetItemAsString(QStringLiteral("n")), "2");

    // The entity points to a file on the local disk. If the reader loaded it, the content would
    // turn up in the string, so the check looks for a word such a file normally contains.
    const QString external = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<plist version=\"1.0\"><dict><key>s</key><string>&e;</string>"
        "<key>n</key><integer>1</integer></dict></plist>");
    plst_PropertyList list(external);
    EXPECT_FALSE(list.GetItemAsString(QStringLiteral("s")).contains(QStringLiteral("root")));
    EXPECT_EQ(list.GetItemAsString(QStringLiteral("n")), "1");
}

TEST(XmlReader, BytesAreDecodedAsUtf8OrAsTheyDeclare) {
    // The bytes C3 A9 are one accented letter in UTF-8. There is no declaration, so this also
    // checks that UTF-8 is the default.
    const QByteArray body =
        "<plist version=\"1.0\"><dict><key>t</key><string>caf\xc3\xa9</string></dict></plist>";
    EXPECT_EQ(plst_PropertyList::fromUtf8(body).GetItemAsString(QStringLiteral("t")),
              QStringLiteral("caf\u00e9"));
    // A leading byte order mark must be skipped; left in the text it would stand before the root
    // element.
    EXPECT_EQ(
        plst_PropertyList::fromUtf8("\xEF\xBB\xBF" + body).GetItemAsString(QStringLiteral("t")),
        QStringLiteral("caf\u00e9"));
    QString error;
    // E9 opens a sequence of three bytes in UTF-8, but a < follows it, so the text is malformed.
    plst_PropertyList::fromUtf8(
        "<plist version=\"1.0\"><dict><key>t</key><string>caf\xe9</string></dict></plist>", &error);
    EXPECT_FALSE(error.isEmpty()) << "malformed UTF-8 is refused, not guessed";
    // The same byte E9 is a complete letter in ISO-8859-1, so here the declaration alone decides
    // that the text can be read.
    const QByteArray latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<plist version=\"1.0\"><dict><key>t</key><string>caf\xe9</string></dict></plist>";
    EXPECT_EQ(plst_PropertyList::fromUtf8(latin1).GetItemAsString(QStringLiteral("t")),
              QStringLiteral("caf\u00e9"));
}

TEST(XmlReader, DeclaredEncodingsThatDecodeToNonXmlCharactersAreRefused) {
    // Builds UTF-16 bytes by hand, a byte order mark followed by each code unit with its low byte
    // first, because a regular encoder might replace a lone surrogate. The marker LONE in the text
    // is swapped for the given unit; text without the marker is encoded as it is.
    const auto utf16le = [](const QString& text, char16_t lone) {
        QString withLone = text;
        withLone.replace(QStringLiteral("LONE"), QString(QChar(lone)));
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : withLone) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    };
    const QString body = QStringLiteral(
        "<plist version=\"1.0\"><dict><key>t</key><string>aLONEb</string></dict></plist>");
    // Decoding may succeed in each case, but the result holds a character that XML does not allow:
    // half of a surrogate pair or U+FFFF. The UTF-16 texts carry no declaration, so their byte
    // order mark has to identify the encoding.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        // "+2AA-" is U+D800 on its own.
        {"UTF-7 lone high surrogate",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist version=\"1.0\"><dict><key>t</key>"
         "<string>a+2AA-b</string></dict></plist>"},
        {"UTF-16 lone low surrogate", utf16le(body, 0xDC00)},
        {"UTF-16 non-character", utf16le(body, 0xFFFF)},
    };
    for (const auto& c : cases) {
        QString error;
        const plst_PropertyList list = plst_PropertyList::fromUtf8(c.bytes, &error);
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // The refused text must also leave the list empty, not holding the entries before the bad
        // character.
        EXPECT_EQ(list.Count(), 0) << c.what;
    }
    // A pair in UTF-16 is one character and reads.
    QString error;
    // U+1D11E takes two code units, D834 and DD1E, so surrogates must be judged as pairs and not
    // one by one. The marker is already replaced here, so the 0 passed on has no effect.
    const plst_PropertyList pair = plst_PropertyList::fromUtf8(
        utf16le(QString(body).replace("LONE", "\U0001D11E"), 0), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(pair.GetItemAsString(QStringLiteral("t")), QStringLiteral("a\U0001D11Eb"));
}

// The fast scanner must never accept what the parser rejects or read it differently: damage a
// document in many random ways and compare the two readings.
TEST(XmlReader, FastScannerAgreesWithTheParserOnDamagedText) {
    // The sample holds references, a negative number, nested containers, a comment, a date and
    // data split over lines, so random damage can land in each of these.
    const QString original = dict(
        "\n\t<key>title</key>\n\t<string>A &amp; B "
        "&#13;</string>\n\t<key>n</key>\n\t<integer>-4</integer>"
        "\n\t<key>chords</key>\n\t<array>\n\t\t<dict>\n\t\t\t<key>beats</key>\n\t\t\t<real>1.5</"
        "real>\n"
        "\t\t\t<key>on</key>\n\t\t\t<true/>\n\t\t</dict>\n\t</array>\n\t<!-- note "
        "-->\n\t<key>d</key>\n"
        "\t<date>2009-03-05T07:04:09Z</date>\n\t<key>x</key>\n\t<data>\n\t\tQUJD\n\t</data>\n");
    // Fragments that open, close or break markup, among them a reference to a character XML
    // forbids and an ampersand without its semicolon.
    const QString pieces[] = {"<", ">",  "&",  "&#0;", "&#x41;", "]]>",   "\r",
                              "/", "\"", "'",  "--",   "<!--",   "<?x?>", "<![CDATA[",
                              "=", " ",  "\t", "\n",   "\u00e9", "&amp"};
    // The seed is fixed, so every run damages the text in the same ways, and the failing text is
    // printed with the assertion.
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        QString text = original;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, which lets an insertion land at the very end.
            // Adding 1 also keeps the modulo valid should the text ever become empty.
            const int at = static_cast<int>(random() % (text.size() + 1));
            switch (random() % 3) {
            case 0:
                text.remove(at, 1 + static_cast<int>(random() % 4));
                break;
            case 1:
                text.insert(at, pieces[random() % std::size(pieces)]);
                break;
            default:
                // Flipping the case reaches names that are matched in any case as well as end tags
                // that no longer match their start tags. The end position has no character to
                // change, so it is passed over.
                if (at < text.size())
                    text[at] = text[at].isUpper() ? text[at].toLower() : text[at].toUpper();
                break;
            }
        }
        const Read fast = readFast(text);
        const Read parser = readParser(text);
        ASSERT_EQ(fast.dump, parser.dump) << qPrintable(text);
        // Equal dumps do not suffice: a path that rejects the text and one that reads an empty
        // dict both give {}.
        ASSERT_EQ(fast.readable, parser.readable) << qPrintable(text);
    }
}

namespace {

// A written list of `count` chord-like items under "list", after a short list under "first".
QString writtenList(int count) {
    plst_PropertyList list;
    auto first = std::make_shared<plst_ArrayProperty>();
    first->Append(1);
    list.Add(QStringLiteral("first"), plst_Node(first));
    auto items = std::make_shared<plst_ArrayProperty>();
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<plst_DictProperty>();
        // The root runs from 1 to 12 and starts again, so with 40 items the value 5 occurs at i =
        // 4, 16 and 28.
        item->Add(QStringLiteral("root"), 1 + i % 12);
        item->Add(QStringLiteral("type"), i % 2 ? QStringLiteral("Minor 7") : QStringLiteral("7"));
        auto notes = std::make_shared<plst_ArrayProperty>();
        notes->Append(i);
        notes->Append(i % 3 == 0);
        item->Add(QStringLiteral("notes"), plst_Node(notes));
        items->Append(plst_Node(item));
    }
    list.Add(QStringLiteral("list"), plst_Node(items));
    list.Add(QStringLiteral("z"), 9);
    return list.GetXMLString();
}

// Equal trees do not prove that a split took place, since a reading in one go gives the same tree.
// The flag tells whether the pieces were really used.
struct PiecesRead {
    Read read;
    bool inPieces;
};

PiecesRead readPieces(const QString& text, int pieces) {
    QString error;
    bool inPieces = false;
    // The number of pieces is a request: the reader may still read the text in one go, and reports
    // through the last argument which of the two it did.
    auto root = plst_XmlReader::readInPieces(text, pieces, &error, &inPieces);
    return {{root ? treeDump(root.get()) : QStringLiteral("{}"), error.isEmpty()}, inPieces};
}

} // namespace

// Splitting must never change the result. Where the pieces cannot be joined with certainty, as
// when an item line lies inside a comment or an item is malformed, the text has to be read in one
// go instead.
TEST(XmlReader, ListItemsReadInPiecesGiveTheSameTree) {
    const QString written = writtenList(40);
    // Each text is made from a copy, since replace() and remove() change the string they are
    // called on. The broken item spoils the whole document, while the deeply nested one stays
    // well-formed and is still split, so its dump agrees only if a piece counts depth from the
    // root and not from its own start.
    const struct {
        const char* what;
        QString text;
        bool split; // whether the stretches must have been read side by side
    } cases[] = {
        {"as written", written, true},
        {"comments and blank lines between items",
         QString(written).replace(QStringLiteral("\t\t<dict>"),
                                  QStringLiteral("\t\t<!-- item -->\n\n\t\t<dict>")),
         true},
        {"items that are not containers",
         QString(written).replace(QStringLiteral("\t\t<dict>"),
                                  QStringLiteral("\t\t<true/>\n\t\t<other/>\n"
                                                 "\t\t<string>s</string>\n\t\t<dict>")),
         true},
        {"item lines inside a comment",
         QString(written).replace(
             QStringLiteral("\t\t<dict>"),
             QStringLiteral("\t\t<!--\n\t\t<dict>\n\t</array>\n\t\t-->\n\t\t<dict>")),
         false},
        {"an end-tag line inside a string's lines",
         QString(written).replace(QStringLiteral("<string>7</string>"),
                                  QStringLiteral("<string>7\n\t&lt;/array>\n</string>")),
         true},
        {"items on one line", QString(written).remove(QLatin1Char('\n')), false},
        {"items indented with spaces",
         QString(written).replace(QLatin1Char('\t'), QStringLiteral("  ")), true},
        {"a broken item",
         QString(written).replace(QStringLiteral("</key>\n\t\t\t<integer>5"),
                                  QStringLiteral("</key>\n\t\t\t<integer>5</real>")),
         false},
        {"an item with CDATA",
         QString(written).replace(QStringLiteral("<string>Minor 7</string>"),
                                  QStringLiteral("<string><![CDATA[Minor <7>]]></string>")),
         false},
        {"an item nested past the depth limit",
         QString(written).replace(
             QStringLiteral("<array>\n\t\t\t\t<integer>3</integer>"),
             QStringLiteral("<array>") +
                 QStringLiteral("<array>").repeated(plst_XmlReader::kMaxDepth) +
                 QStringLiteral("</array>").repeated(plst_XmlReader::kMaxDepth) +
                 QStringLiteral("\n\t\t\t\t<integer>3</integer>")),
         true},
    };
    for (const auto& c : cases) {
        // The ordinary reading is the reference, so the cases need no expected dump of their own.
        const Read whole = readFast(c.text);
        for (const int pieces : {2, 3, 7}) {
            const PiecesRead split = readPieces(c.text, pieces);
            EXPECT_EQ(split.read.dump, whole.dump) << c.what << ", " << pieces << " pieces";
            EXPECT_EQ(split.read.readable, whole.readable) << c.what << ", " << pieces;
            // Both answers are checked. Without the first, a reader that always fell back to one
            // go would pass; without the second, a split at an unsuitable place could go unnoticed
            // when the trees happen to agree.
            if (c.split)
                EXPECT_TRUE(split.inPieces) << c.what << ", " << pieces;
            else
                EXPECT_FALSE(split.inPieces) << c.what << ", " << pieces;
        }
    }
    // Makes sure the undamaged text can be read at all; otherwise the comparisons above could be
    // between two failures.
    EXPECT_TRUE(readFast(written).readable);
}

TEST(XmlReader, DamagedListsReadInPiecesAgreeWithOneGo) {
    const QString original = writtenList(12);
    // Besides loose markup these include whole line starts shaped like the beginning or end of an
    // item or of the list, the places where a reader looking for lines to split at is easiest to
    // mislead.
    const QString pieces[] = {"<",
                              ">",
                              "&",
                              "]]>",
                              "/",
                              "\"",
                              "--",
                              "<!--",
                              "-->",
                              "<![CDATA[",
                              "\n",
                              "\t",
                              "\n\t\t<dict>",
                              "\n\t</array>",
                              "\n\t\t</dict>",
                              "<a/>"};
    std::mt19937 random(77);
    for (int round = 0; round < 3000; ++round) {
        QString text = original;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const int at = static_cast<int>(random() % (text.size() + 1));
            if (random() % 2)
                text.remove(at, 1 + static_cast<int>(random() % 6));
            else
                text.insert(at, pieces[random() % std::size(pieces)]);
        }
        const Read whole = readFast(text);
        // Between 2 and 5 pieces. Whether a split happened is not checked, because random damage
        // may or may not prevent one; only the result has to agree.
        const PiecesRead split = readPieces(text, 2 + static_cast<int>(random() % 4));
        ASSERT_EQ(split.read.dump, whole.dump) << qPrintable(text);
        ASSERT_EQ(split.read.readable, whole.readable) << qPrintable(text);
    }
}

TEST(XmlReader, AListOfMillionsOfCharactersIsSplitAndReadsTheSame) {
    // Long enough for the item lines to be looked for in parts side by side as well.
    const QString text = writtenList(20000);
    // 3 << 20 is 3,145,728 characters. The check stops the test if the written text ever gets
    // shorter, since it would then no longer cover the handling of very long lists.
    ASSERT_GT(text.size(), 3 << 20) << text.size();
    // Asking for one piece forces a reading in one go, which serves as the reference. read() is no
    // use for that here, as it may split a text of this length by itself.
    const PiecesRead whole = readPieces(text, 1);
    EXPECT_FALSE(whole.inPieces);
    for (const int pieces : {2, 5}) {
        const PiecesRead split = readPieces(text, pieces);
        EXPECT_TRUE(split.inPieces) << pieces;
        // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print both dumps,
        // each very long, on a mismatch.
        EXPECT_TRUE(split.read.dump == whole.read.dump) << pieces;
    }
    // read() does not report whether it split the text, so only the tree can be compared here.
    const Read automatic = readFast(text);
    EXPECT_TRUE(automatic.dump == whole.read.dump) << "read() splits it on its own";
}
