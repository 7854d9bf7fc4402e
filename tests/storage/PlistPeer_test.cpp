// Our text against other readers and writers: Python's plistlib reads what we write to the same
// values and we read what it writes; xmllint finds what we write valid against the DTD.
#include "TreeDump.h"
#include "platform/NumberText.h"
#include "storage/plst_ArrayProperty.h"
#include "storage/plst_DataProperty.h"
#include "storage/plst_DateProperty.h"
#include "storage/plst_IntegerProperty.h"
#include "storage/plst_PropertyList.h"
#include "storage/plst_StringProperty.h"
#include "support/LocalZone.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks our property list writer and reader against two outside tools, so that a mistake shared
// by both halves of our code still shows. Sample trees are saved to files in a temporary folder; a
// Python script prints what it reads as JSON, and values() turns our own tree into JSON of the
// same shape for comparison. The script also writes a file for our reader, and xmllint checks the
// samples against a local DTD. One sample's root contains itself, so each test that walks the
// samples takes that entry out again before the list goes away.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(ORVELLA_TEST_DATA "/storage/plist_peer.py");
const QString kDtd = QStringLiteral(ORVELLA_TEST_DATA "/plist/plist-1.0.dtd");

// The values of a tree in the form the peer script prints.
QJsonValue values(const plst_PropertyCore* node) {
    QJsonObject out;
    const QString type = node->GetTypeAsString();
    out["t"] = type;
    if (auto* dict = dynamic_cast<const plst_DictProperty*>(node)) {
        // Key and value go in as pairs because QJsonObject sorts its keys, and a changed order of
        // entries would then go unnoticed.
        QJsonArray entries;
        // Positions in a dictionary or array run from 1 to Count() inclusive.
        for (int i = 1; i <= dict->Count(); ++i)
            entries.append(QJsonArray{dict->GetKey(i), values(dict->GetItem(i).get())});
        out["v"] = entries;
    } else if (auto* array = dynamic_cast<const plst_ArrayProperty*>(node)) {
        QJsonArray items;
        for (int i = 1; i <= array->Count(); ++i)
            items.append(values(array->GetItem(i).get()));
        out["v"] = items;
    } else if (auto* data = dynamic_cast<const plst_DataProperty*>(node)) {
        // The bytes are decoded and encoded afresh, so line breaks inside the written Base64
        // cannot make equal data look different.
        out["v"] = QString::fromLatin1(data->GetDecodedValueAsString().toBase64());
    } else if (auto* date = dynamic_cast<const plst_DateProperty*>(node)) {
        // plistlib's dates are UTC, without a zone.
        out["v"] = date->GetValue() ? date->GetValue()->inUtc().sqlText() : QString();
    } else if (type == "boolean") {
        out["v"] = node->GetValueAsString() == "true";
    } else if (type == "integer" || type == "real") {
        // Numbers are compared as numbers and not by their spelling; the type in "t" still keeps
        // an integer 4 apart from a real 4.
        out["v"] = platform::Val(node->GetValueAsString());
    } else {
        out["v"] = node->GetValueAsString();
    }
    return out;
}

// Runs the peer script; its printed values.
QJsonValue peer(const QString& mode, const QString& path) {
    QProcess python;
    python.start(kPython, {kScript, mode, path});
    // EXPECT and not ASSERT, since ASSERT returns without a value and works only in void
    // functions. After a failure the output parses to an empty object, and the caller's comparison
    // fails as well.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The ASSERT leaves only this helper, not the test that called it. The file is closed when the
// function returns, so another process started afterwards sees the whole text.
void save(const QString& path, const plst_PropertyList& list) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list.GetXMLString().toUtf8());
}

plst_Node chordDict(int root) {
    auto chord = std::make_shared<plst_DictProperty>();
    chord->Add("type", "aug 7\r"); // the catalogue's one type name that ends in a carriage return
    chord->Add("root", root);
    // Between them the entries cover a negative integer, a fraction and an empty string, besides
    // the awkward key or value with a carriage return.
    chord->Add("inversion", -1);
    chord->Add("octavepos", 4);
    chord->Add("beats", 1.5);
    chord->Add("lyrics", QString());
    return chord;
}

// Documents of every kind our writer makes.
struct Sample {
    const char* what;
    std::function<void(plst_PropertyList&)> fill;
    // False where reading changes the tree on purpose: Base64 lines lose their breaks, nodes
    // written as the loop comment and dates without a date are gone.
    bool readsBackWhole = true;
};

const Sample kSamples[] = {
    {"empty", [](plst_PropertyList&) {}},
    {"scalars",
     [](plst_PropertyList& l) {
         l.Add("velocity", 110);
         // Written as a subtraction because 2147483648 does not fit an int; this is the smallest
         // 32-bit value.
         l.Add("lowest", -2147483647 - 1);
         l.Add("ratio", 0.1);
         l.Add("huge", 1e300);
         // One third has no finite decimal form, so it comes back equal only if enough digits are
         // written.
         l.Add("third", 1.0 / 3.0);
         // A real with no fraction has to stay a real and not come back as the integer 4.
         l.Add("whole", 4.0);
         l.Add("on", true);
         l.Add("off", false);
         l.Add("empty", QString());
         // Holds the characters XML reserves, a two-byte letter, and a sign beyond U+FFFF that
         // takes two QChars and four bytes in UTF-8.
         l.Add("text", QStringLiteral("A & B <c> \"d\" caf\u00e9 \U0001D11E"));
         // XML parsers turn a bare carriage return into a line feed, so key and text survive only
         // if the writer escapes it.
         l.Add("aug 7\r", QStringLiteral("line\r\nbreaks\rand\ttabs"));
         l.Add("when", std::make_shared<platform::Date>(platform::Date{2009, 3, 5, 7, 4, 9}));
         // A year of three digits, to show that it is still read back as the year 812.
         l.Add("early", std::make_shared<platform::Date>(platform::Date{812, 1, 2, 3, 4, 5}));
     }},
    {"data",
     [](plst_PropertyList& l) {
         // As Base64, "QUJD" stands for the three bytes ABC, and sixty letters A stand for 45 zero
         // bytes.
         l.Add("short", std::make_shared<plst_DataProperty>(QStringLiteral("QUJD"), true));
         l.Add("sixty", std::make_shared<plst_DataProperty>(QString(60, 'A'), true));
         l.Add("nothing", std::make_shared<plst_DataProperty>(QString(), true));
         l.Add("encoded", std::make_shared<plst_DataProperty>(QString(300, 'z'), false));
     },
     false},
    {"progressions",
     [](plst_PropertyList& l) {
         auto progressions = std::make_shared<plst_ArrayProperty>();
         for (int p = 0; p < 3; ++p) {
             auto progression = std::make_shared<plst_DictProperty>();
             progression->Add("title", QStringLiteral("Take %1").arg(p));
             progression->Add("tempo", 120);
             // True for the second of the three only, so both boolean values appear inside nested
             // nodes.
             progression->Add("playLooped", p == 1);
             auto chords = std::make_shared<plst_ArrayProperty>();
             for (int c = 1; c <= 4; ++c)
                 chords->Append(chordDict(c));
             progression->Add("chords", chords);
             progressions->Append(progression);
         }
         progressions->Append(std::make_shared<plst_ArrayProperty>());
         l.Add("progressions", progressions);
     }},
    {"left out",
     [](plst_PropertyList& l) {
         l.Add("never", platform::DateRef()); // a date node without a date
         auto shared = std::make_shared<plst_StringProperty>(QStringLiteral("once"));
         auto list = std::make_shared<plst_ArrayProperty>();
         l.Add("first", shared);
         list->Append(1);
         list->Append(shared);
         l.Add("list", list);
         // The root now holds a shared pointer to itself. Walking this tree without a check for
         // loops would never end, and it is not freed until "me" is removed.
         l.root()->Add("me", l.root());
     },
     false},
};

class PlistPeer : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp skips the test body too, so without Python no test of this fixture runs,
        // including those that never start it.
        if (!QFileInfo(kPython).isExecutable())
            GTEST_SKIP() << "no /usr/bin/python3: the plistlib peer is not available";
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PlistPeer, PlistlibReadsEveryKindOfDocumentWeWrite) {
    for (const Sample& sample : kSamples) {
        plst_PropertyList list;
        sample.fill(list);
        const QString path = dir.filePath(QString::fromLatin1(sample.what) + ".plist");
        save(path, list);
        // What plistlib should see: the tree itself, or where reading changes it on purpose,
        // the tree as our own reader gives it back.
        const plst_PropertyList again(list.GetXMLString());
        // For the sample that contains itself this choice is also what lets values() finish: it
        // has no check for loops, and the tree read back has none.
        const auto& expected = sample.readsBackWhole ? list.root() : again.root();
        EXPECT_EQ(peer("read", path), values(expected.get())) << sample.what;
        // Breaks the loop so the tree can be freed. It must come after the last use of the list;
        // only one sample has this key.
        list.Remove("me");
    }
}

TEST_F(PlistPeer, OwnTextReadsBackUnchanged) {
    for (const Sample& sample : kSamples) {
        plst_PropertyList list;
        sample.fill(list);
        const QString text = list.GetXMLString();
        const plst_PropertyList again(text);
        // Once read, a tree writes the same text and reads back the same again.
        const QString second = again.GetXMLString();
        // Compared with the second text and not the first, because a sample may lose something on
        // its first reading but nothing on later ones.
        EXPECT_EQ(plst_PropertyList(second).GetXMLString(), second) << sample.what;
        if (sample.readsBackWhole) {
            EXPECT_EQ(second, text) << sample.what;
            EXPECT_EQ(treeDump(again.root()), treeDump(list.root())) << sample.what;
        }
        list.Remove("me");
    }
}

TEST_F(PlistPeer, WeReadWhatPlistlibWrites) {
    const QString path = dir.filePath("peer.plist");
    // In this mode the script both creates the file at the path and prints the values it put
    // there.
    const QJsonValue expected = peer("write", path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const plst_PropertyList list = plst_PropertyList::fromUtf8(file.readAll(), &error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(values(list.root().get()), expected);
}

// Away from UTC our dates and plistlib's still name the same instants, both ways.
TEST_F(PlistPeer, DatesAreTheSameInstantsInAnotherZone) {
    LocalZone berlin("Europe/Berlin");
    plst_PropertyList list;
    list.Add("winter", std::make_shared<platform::Date>(platform::Date{2009, 3, 5, 7, 4, 9}));
    list.Add("summer", std::make_shared<platform::Date>(platform::Date{2026, 7, 1, 8, 6, 15}));
    const QString ours = dir.filePath("ours.plist");
    save(ours, list);
    const QJsonObject read = peer("read", ours).toObject();
    // Berlin is one hour ahead of UTC in March and two in July: 07:04:09 becomes 06:04:09, and
    // 08:06:15 becomes 06:06:15. A fixed offset would fail one of the two.
    EXPECT_EQ(read["v"].toArray(),
              (QJsonArray{
                  QJsonArray{"winter", QJsonObject{{"t", "date"}, {"v", "2009-03-05 06:04:09"}}},
                  QJsonArray{"summer", QJsonObject{{"t", "date"}, {"v", "2026-07-01 06:06:15"}}}}));

    const QString theirs = dir.filePath("theirs.plist");
    const QJsonValue expected = peer("write", theirs);
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const plst_PropertyList back = plst_PropertyList::fromUtf8(file.readAll());
    EXPECT_EQ(values(back.root().get()), expected);
    EXPECT_EQ(back.GetItemAsString("when"), "2009-03-05 08:04:09") << "local time, an hour on";
}

TEST_F(PlistPeer, XmllintFindsOurTextValid) {
    ASSERT_TRUE(QFileInfo::exists(kDtd)) << kDtd.toStdString() << " is missing";
    for (const Sample& sample : kSamples) {
        plst_PropertyList list;
        sample.fill(list);
        const QString path = dir.filePath(QString::fromLatin1(sample.what) + ".plist");
        save(path, list);
        // Taken out as soon as the text is on disk, because the skip and the ASSERT below leave
        // the function early.
        list.Remove("me");
        QProcess xmllint;
        // The DTD is our local copy and --nonet forbids fetching, so the document type named in
        // the file is not looked up on the network.
        xmllint.start(QStringLiteral("xmllint"), {"--noout", "--nonet", "--dtdvalid", kDtd, path});
        // Fails when the program cannot be started at all, which is a reason to skip; a run that
        // reports errors is judged by its exit code.
        if (!xmllint.waitForStarted())
            GTEST_SKIP() << "xmllint is not installed";
        ASSERT_TRUE(xmllint.waitForFinished(60000));
        EXPECT_EQ(xmllint.exitCode(), 0)
            << sample.what << ": " << xmllint.readAllStandardError().constData();
    }
}
