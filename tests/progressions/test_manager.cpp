// The user's list of progressions, kept in the preference file across restarts.
#include "Exceptions.h"
#include "ProgressionFixture.h"
#include "plst_ArrayProperty.h"
#include "plst_PropertyList.h"
#include <QDir>
#include <gtest/gtest.h>
#include <set>

namespace {

using ovProgressionManager::Progressions;

ovProgressionPtr named(const QString& title, int tempo = 120) {
    auto p = std::make_shared<ovProgression>(title, QStringLiteral("Composer ") + title, tempo);
    p->addChord(ovChord(1, QStringLiteral("Major"), 0, 4), 2);
    return p;
}

QString titles() {
    QStringList t;
    for (const auto& p : Progressions)
        t << p->getTitle();
    return t.join(QLatin1Char(','));
}

// The titles stored in the preference file itself.
QString storedTitles(const QString& file) {
    // Reads the file directly instead of asking the preference layer, so a match shows that the
    // list reached the disk. A file that cannot be opened, a missing or wrongly typed list and an
    // empty list give three different answers.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    const plst_PropertyList doc = plst_PropertyList::fromUtf8(f.readAll());
    const auto array = std::dynamic_pointer_cast<plst_ArrayProperty>(doc.GetItem("progressions"));
    if (!array)
        return QStringLiteral("<no list>");
    QStringList t;
    // Items of a property list array count from 1, not 0.
    for (int i = 1; i <= array->Count(); ++i)
        t << std::dynamic_pointer_cast<plst_DictProperty>(array->GetItem(i))
                 ->GetItemAsString("title");
    return t.join(QLatin1Char(','));
}

// %1 takes the title. The element has no playLooped and its chord no octave or lyrics, yet it
// loads, so those entries are optional.
const char kGood[] = "<dict><key>title</key><string>%1</string><key>tempo</key><integer>100"
                     "</integer><key>composer</key><string>c</string><key>chords</key><array>"
                     "<dict><key>type</key><string>Major</string><key>root</key><integer>3"
                     "</integer><key>inversion</key><integer>0</integer><key>beats</key>"
                     "<real>2.5</real></dict></array></dict>";

// The list goes in as raw XML so that a test can store malformed elements. Velocity 64 differs
// from the fallback of 110 asked for later, so reading 64 shows that the value came from the file.
QByteArray prefsWith(const QString& progressions) {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                           "<dict><key>velocity</key><integer>64</integer>"
                           "<key>progressions</key>") +
            progressions + QStringLiteral("</dict></plist>"))
        .toUtf8();
}

} // namespace

class StoredProgressions : public ProgressionFixture {};

// Starting up must not add an empty list: having no key differs from the empty array that deleting
// the last progression leaves.
TEST_F(StoredProgressions, FirstStartHasNoProgressionsAndNoKey) {
    EXPECT_TRUE(Progressions.isEmpty());
    EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey("progressions"));
}

TEST_F(StoredProgressions, ListSurvivesARestart) {
    auto looped = named("Second", 96);
    looped->playLooped = true;
    looped->myChords[0]->setLyrics(QStringLiteral("Words \u00e9"));
    looped->addChord(std::make_shared<ovProgressionChord>(
        ovChord(10, QStringLiteral("Minor 7"), 1, 5), 1, 2, 3));
    ASSERT_TRUE(ovProgressionManager::addProgression(named("First")));
    ASSERT_TRUE(ovProgressionManager::addProgression(looped));
    ASSERT_TRUE(ovProgressionManager::addProgression(named("Third & <last>", 60)));
    // With the list in memory emptied, what restart() brings back has to come from the stored
    // preferences.
    Progressions.clear();

    restart();
    ASSERT_EQ(titles(), "First,Second,Third & <last>");
    const ovProgression& p = *Progressions[1];
    EXPECT_EQ(p.getComposer(), "Composer Second");
    EXPECT_EQ(p.getTempo(), 96);
    EXPECT_TRUE(p.playLooped);
    ASSERT_EQ(p.myChords.size(), 2);
    EXPECT_EQ(p.myChords[0]->getLyrics(), QStringLiteral("Words \u00e9"));
    EXPECT_EQ(p.myChords[1]->getRoot(), 10);
    EXPECT_EQ(p.myChords[1]->getType(), "Minor 7");
    EXPECT_EQ(p.myChords[1]->getInversion(), 1);
    EXPECT_EQ(p.myChords[1]->getOctave(), 5);
    EXPECT_EQ(p.myChords[1]->formatBeats(), "1 2/3");
    EXPECT_FALSE(Progressions[0]->playLooped);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StoredProgressions, MoveProgression) {
    struct Row {
        // "to" is the index the progression has afterwards, counted once it has been taken out:
        // moving P0 to 2 gives P1,P2,P0.
        int from, to;
        const char* result;
    } rows[] = {{0, 2, "P1,P2,P0"}, {2, 0, "P2,P0,P1"}, {1, 1, "P0,P1,P2"}};
    for (const Row& r : rows) {
        Progressions = {named("P0"), named("P1"), named("P2")};
        // Removed so that a file from the round before cannot satisfy the check below.
        QFile::remove(prefsFile());
        ASSERT_TRUE(ovProgressionManager::moveProgression(r.from, r.to));
        EXPECT_EQ(titles(), r.result);
        EXPECT_EQ(storedTitles(prefsFile()), r.result) << "each move writes the file";
    }
}

TEST_F(StoredProgressions, BadPositionsChangeNothing) {
    // Valid positions are 0 to 2. A target of 3 is refused too, since the moved progression is one
    // of the three and 2 stays the last place.
    const std::pair<int, int> moves[] = {{-1, 0}, {3, 0}, {0, 3}, {0, -1}, {2, 99}};
    for (const auto& [from, to] : moves) {
        Progressions = {named("P0"), named("P1"), named("P2")};
        EXPECT_THROW(ovProgressionManager::moveProgression(from, to),
                     platform::OutOfBoundsException);
        // The positions have to be checked before the progression is taken out, or a bad target
        // would lose it.
        EXPECT_EQ(titles(), "P0,P1,P2");
    }
    for (int index : {-1, 3}) {
        EXPECT_THROW(ovProgressionManager::deleteProgression(index),
                     platform::OutOfBoundsException);
        EXPECT_EQ(titles(), "P0,P1,P2");
    }
}

TEST_F(StoredProgressions, DeletingTheLastLeavesAnEmptyList) {
    ovProgressionManager::addProgression(named("Only"));
    ASSERT_TRUE(ovProgressionManager::deleteProgression(0));
    EXPECT_TRUE(Progressions.isEmpty());
    // An empty answer means that the array is there without elements; a list missing from the file
    // would give another answer.
    EXPECT_EQ(storedTitles(prefsFile()), "");
    restart();
    EXPECT_TRUE(Progressions.isEmpty());
    EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey("progressions"));
}

TEST_F(StoredProgressions, BadElementsAreLeftOutAndTheFileKeptAside) {
    struct Row {
        const char* name;
        QString list;
        // The titles that survive, joined by commas. One chord whose root is a string drops its
        // whole progression, which is why C is missing from the second row.
        const char* kept;
    } rows[] = {
        {"third element misses its title",
         QStringLiteral("<array>") + QString::fromLatin1(kGood).arg("A") +
             QString::fromLatin1(kGood).arg("B") +
             "<dict><key>tempo</key><integer>1</integer></dict>" +
             QString::fromLatin1(kGood).arg("D") + "</array>",
         "A,B,D"},
        {"element that is not a dictionary, and a chord of the wrong kind",
         QStringLiteral("<array><string>junk</string>") + QString::fromLatin1(kGood).arg("B") +
             QString::fromLatin1(kGood).arg("C").replace("<integer>3</integer>",
                                                         "<string>3</string>") +
             "</array>",
         "B"},
        {"the list is not an array", QStringLiteral("<string>oops</string>"), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from an empty folder, so the count of kept copies below belongs to this
        // row alone.
        QDir(configDir()).removeRecursively();
        QDir().mkpath(configDir());
        const QByteArray original = prefsWith(r.list);
        writeAll(prefsFile(), original);
        messages.clear();
        restart();
        EXPECT_EQ(titles(), r.kept);
        EXPECT_FALSE(ovProgressionManager::droppedAtLoad().isEmpty());
        EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 64) << "the rest of the file";

        // The first save drops the bad element, but only after copying the file aside.
        ASSERT_TRUE(ovProgressionManager::addProgression(named("New")));
        const QStringList aside =
            QDir(configDir()).entryList({QStringLiteral("*.kept-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readAll(configDir() + "/" + aside[0]), original);
        // The user is told once, and the message names the copy.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(aside[0]));
        // When nothing was kept, the new title stands alone, without a leading comma.
        EXPECT_EQ(storedTitles(prefsFile()),
                  QString::fromUtf8(r.kept) + (*r.kept ? ",New" : "New"));

        // Later saves have nothing more to keep.
        ASSERT_TRUE(ovProgressionManager::writeToPrefs());
        EXPECT_EQ(QDir(configDir()).entryList({QStringLiteral("*.kept-*")}, QDir::Files).size(), 1);
        // The saved file now holds only elements that load, so this start has nothing to drop.
        restart();
        EXPECT_TRUE(ovProgressionManager::droppedAtLoad().isEmpty());
    }
}

TEST_F(StoredProgressions, ALongListKeepsItsOrderAndTellsBadElementsInOrder) {
    // Long enough to be built in parts; the bad ones sit at both ends and in the middle.
    const int count = 1500;
    // Positions count from 1, and the title of a good element is its position, so a lost or
    // swapped element shows in the joined titles.
    const std::set<int> bad = {1, 2, 751, 1499, 1500};
    QString list = QStringLiteral("<array>");
    QStringList expected;
    for (int i = 1; i <= count; ++i) {
        if (bad.count(i)) {
            list += "<dict><key>tempo</key><integer>1</integer></dict>";
        } else {
            list += QString::fromLatin1(kGood).arg(i);
            expected << QString::number(i);
        }
    }
    writeAll(prefsFile(), prefsWith(list + "</array>"));
    restart();
    EXPECT_EQ(titles(), expected.join(QLatin1Char(',')));
    QStringList told;
    // Each line begins with the element's position and a colon; the part before the colon is
    // enough to check the order, whatever the rest says.
    for (const QString& line : ovProgressionManager::droppedAtLoad())
        told << line.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(told.join(QLatin1Char(',')), "1,2,751,1499,1500");
}
