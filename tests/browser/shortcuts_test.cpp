// The chord browser's keys: one table of the type keys over every type, then the play, root,
// step and inversion keys, and the way keys reach the window.
#include "BrowserFixture.h"
#include "PlasticButtonClass.h"
#include "ovInversionButton.h"
#include <QTest>

namespace {

// Current type, then what "1", "3", "6", "7", "i", "m" and "j" select ("-": unchanged).
struct TypeRow {
    // The text has to match the popup's entry character for character, because the test compares
    // Text() with it after jumpTo. That is why one row below reads "aug 7\r": the entry itself
    // ends in a carriage return.
    const char* type;
    // Cell k belongs to the key at index k of kTypeKeys. The "-" is a marker of this table, not a
    // popup entry; the test replaces it with the row's own type before comparing.
    const char* after[7];
};
// The order here fixes the columns of kTypeTable, so moving a key means moving its cell in each
// row. For example "m" is index 5, and cell 5 of the row "Major 7" is "Minor 7".
const char* const kTypeKeys[7] = {"1", "3", "6", "7", "i", "m", "j"};
// The result depends on the family of the current type: "1" turns "Major 7" into "Major 11",
// "Minor 7" into "Minor 11" and "7" into plain "11". "i" gives "dim 7" from the seventh chords and
// "dim" from the rest. The two "Minor Major" rows are mixed: "1" gives "Major 11" but "6" gives
// "Minor 6".
const TypeRow kTypeTable[] = {
    {"Major", {"Major 11", "Major 13", "6", "Major 7", "dim", "Minor", "-"}},
    {"Minor", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "Major"}},
    {"dim", {"11", "13", "6", "7", "dim", "Minor", "Major"}},
    {"aug", {"11", "13", "6", "7", "dim", "Minor", "Major"}},
    {"Major b5", {"Major 11", "Major 13", "6", "Major 7", "dim", "-", "-"}},
    {"sus 2", {"11", "13", "6", "7", "dim", "Minor", "Major"}},
    {"sus 4", {"11", "13", "6", "7", "dim", "Minor", "Major"}},
    {"5", {"11", "13", "6", "7", "dim", "Minor", "Major"}},
    {"add 9", {"11", "13", "6", "7", "dim", "Minor add 9", "-"}},
    {"Minor add 9", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "-"}},
    {"6", {"11", "13", "6", "7", "dim", "Minor 6", "-"}},
    {"Minor 6", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "-"}},
    {"6 sus4", {"11", "13", "6", "7", "dim", "-", "-"}},
    {"6 add 9", {"11", "13", "6", "7", "dim", "-", "-"}},
    {"Minor 6 add 9", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "-"}},
    {"7", {"11", "13", "6", "7", "dim 7", "Minor 7", "Major 7"}},
    {"7 sus4", {"11", "13", "6", "7", "dim 7", "-", "-"}},
    {"dim 7", {"11", "13", "6", "7", "dim 7", "Minor 7", "Major 7"}},
    {"aug 7\r", {"11", "13", "6", "7", "dim 7", "-", "-"}},
    {"7 b5", {"11", "13", "6", "7", "dim 7", "-", "-"}},
    {"Major 7", {"Major 11", "Major 13", "6", "Major 7", "dim 7", "Minor 7", "-"}},
    {"Major 7 sus4", {"Major 11", "Major 13", "6", "Major 7", "dim 7", "-", "-"}},
    {"Minor 7", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim 7", "-", "Major 7"}},
    {"Minor 7 b5", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim 7", "-", "-"}},
    {"Minor Major 7",
     {"Major 11", "Major 13", "Minor 6", "Minor Major 7", "dim 7", "Minor 7", "Major 7"}},
    {"9", {"11", "13", "6", "7", "dim", "Minor 9", "Major 9"}},
    {"9 sus4", {"11", "13", "6", "7", "dim", "-", "-"}},
    {"Major 9", {"Major 11", "Major 13", "6", "Major 7", "dim", "Minor 9", "-"}},
    {"Major 9 sus4", {"Major 11", "Major 13", "6", "Major 7", "dim", "-", "-"}},
    {"Minor 9", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "Major 9"}},
    {"Minor Major 9",
     {"Major 11", "Major 13", "Minor 6", "Minor Major 7", "dim", "Minor 9", "Major 9"}},
    {"11", {"11", "13", "6", "7", "dim", "Minor 11", "Major 11"}},
    {"Major 11", {"Major 11", "Major 13", "6", "Major 7", "dim", "Minor 11", "-"}},
    {"Minor 11", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "Major 11"}},
    {"13", {"11", "13", "6", "7", "dim", "Minor 13", "Major 13"}},
    {"Major 13", {"Major 11", "Major 13", "6", "Major 7", "dim", "Minor 13", "-"}},
    {"Minor 13", {"Minor 11", "Minor 13", "Minor 6", "Minor 7", "dim", "-", "Major 13"}},
};

} // namespace

// Presses each of the seven keys from each row's type. The type is set again before each key, so
// the result of one key is not the starting point of the next.
TEST_F(BrowserTest, TypeKeysOverEveryType) {
    MainWindow* w = browser();
    int covered = 0;
    for (const TypeRow& row : kTypeTable) {
        for (int k = 0; k < 7; ++k) {
            const QString type = QLatin1String(row.type);
            w->thekind()->jumpTo(type);
            // If the popup did not land on the row's type, the key would be tried from some other
            // type and the comparison below would mean nothing, so the test stops here.
            ASSERT_EQ(w->thekind()->Text(), type);
            // From "Major", "j" has the cell "-", so the expected text is "Major" again; "m" has
            // "Minor" and is taken as written.
            const QString expected = QLatin1String(row.after[k]) == QLatin1String("-")
                                         ? type
                                         : QLatin1String(row.after[k]);
            // The return value is false for keys that change the type and for those that leave it
            // alone.
            EXPECT_FALSE(w->Event_KeyDown(QLatin1String(kTypeKeys[k]), false));
            EXPECT_EQ(w->thekind()->Text(), expected) << row.type << " + " << kTypeKeys[k];
            // The popup text and the active chord are held separately. Checking both shows that
            // the key also rebuilt the chord and did not just move the popup.
            EXPECT_EQ(w->activeChord->getType(), expected) << row.type << " + " << kTypeKeys[k];
            ++covered;
        }
        // "u", "2" and "5" whatever the type.
        for (auto [key, to] : {std::pair{"u", "aug"}, {"2", "add 9"}, {"5", "5"}}) {
            // These three keys give the same type from each row, so they need no column in the
            // table and are not counted in covered.
            w->thekind()->jumpTo(QLatin1String(row.type));
            w->Event_KeyDown(QLatin1String(key), false);
            EXPECT_EQ(w->thekind()->Text(), QLatin1String(to)) << row.type << " + " << key;
        }
    }
    // 37 rows by 7 keys are 259 checks. A row or key added to the tables needs the matching number
    // changed here.
    EXPECT_EQ(covered, 37 * 7);
    // Choosing a type by key rebuilds the chord without sounding it, and a key that changes
    // nothing does not beep either.
    EXPECT_TRUE(playLog.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(BrowserTest, RootAndStepKeys) {
    // Stepping wraps round the twelve roots: "-" from C gives B and "+" from B gives C. 28 and 29
    // are the left and right arrow characters. The rows starting from E are keys that must leave
    // the root alone; none of the root letters tried here gives E.
    struct Case {
        const char* from;
        // A QString rather than a char pointer, since several keys are control characters built
        // from a QChar.
        QString key;
        const char* to;
    } cases[] = {
        {"D", "c", "C"},       {"D", "C", "C"},           {"C", "g", "G"},
        {"C", "B", "B"},       {"C", "-", "B"},           {"C", ",", "B"},
        {"C", "<", "B"},       {"C", QChar(28), "B"},     {"B", "+", "C"},
        {"B", "=", "C"},       {"B", ".", "C"},           {"B", ">", "C"},
        {"B", QChar(29), "C"}, {"C", QChar(29), "Db/C#"}, {"E", "0", "E"},
        {"E", "4", "E"},       {"E", "8", "E"},           {"E", "9", "E"},
        {"E", QChar(3), "E"},  {"E", "\t", "E"},          {"E", QChar(27), "E"},
        {"E", "x", "E"},
    };
    MainWindow* w = browser();
    for (const Case& c : cases) {
        w->thenote()->jumpTo(QLatin1String(c.from));
        // The type is set to something other than the starting "Major", so a root key that reset
        // the type would show in the check below.
        w->thekind()->jumpTo(QStringLiteral("Minor 7"));
        w->Event_KeyDown(c.key, false);
        EXPECT_EQ(w->thenote()->Text(), QLatin1String(c.to))
            << c.from << " + " << c.key.toStdString();
        EXPECT_EQ(w->thekind()->Text(), QStringLiteral("Minor 7"));
    }
    // 31 moves down the type popup and 30 moves up. "6" follows "Minor add 9" in the type table as
    // well, so one step each way has to return to the start.
    w->thekind()->jumpTo(QStringLiteral("Minor add 9"));
    w->Event_KeyDown(QString(QChar(31)), false);
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("6"));
    w->Event_KeyDown(QString(QChar(30)), false);
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("Minor add 9"));
    EXPECT_TRUE(playLog.isEmpty());
}

// With playMethod 0 the plain keys play a chord, with 1 and 2 an arpeggio, and 2 adds "hold". The
// character 0xA0 swaps to the other form by itself: the option argument is false in each call
// here.
TEST_F(BrowserTest, PlayKeysSilenceThenPlayByTheMethod) {
    struct Case {
        int method;
        QString key;
        const char* played;
    } cases[] = {
        {0, " ", "chord 1/Major 1200"},       {0, QChar(13), "chord 1/Major 1200"},
        {0, QChar(0xA0), "arp 1/Major 1200"}, {1, QChar(0xA0), "chord 1/Major 1200"},
        {2, " ", "arp 1/Major 1200 hold"},    {2, QChar(0xA0), "chord 1/Major 1200"},
    };
    MainWindow* w = browser();
    for (const Case& c : cases) {
        ovPrefsLayer::setPrefInteger("playMethod", c.method);
        playLog.clear();
        EXPECT_FALSE(w->Event_KeyDown(c.key, false));
        // The order matters: what is still sounding is silenced before the new chord or arpeggio
        // starts. In the log "1/Major 1200" is the root number, the type and the note length.
        EXPECT_EQ(playLog, (QStringList{"superSilence", QLatin1String(c.played)}))
            << c.method << " " << c.key.toStdString();
    }
}

// The tones are driven by the test's own clock, so the timing is exact and nothing waits in real
// time.
TEST_F(BrowserTest, SpaceEndsARunningArpeggioBeforeTheChord) {
    ovPrefsLayer::setPrefInteger("playMethod", 1);
    MainWindow* w = browser();
    w->Event_KeyDown(QStringLiteral(" "), false);
    clock.advance(310); // the second tone of four steps of 300 ms
    // Makes sure the first arpeggio is still running; otherwise the second press would have
    // nothing to end and the test would prove nothing.
    ASSERT_NE(recorder->arp(), nullptr);
    // Forgets the tones of the first run, so that the list holds just what sounds from the second
    // press on.
    recorder->notesOn.clear();
    w->Event_KeyDown(QStringLiteral(" "), false);
    // Far beyond the 1200 ms of an arpeggio. Had the first run gone on, its third tone, 55, would
    // appear as an extra entry.
    clock.advance(5000);
    // One arpeggio of three tones, nothing left of the first.
    EXPECT_EQ(recorder->notesOn, (QList<int>{48, 52, 55}));
}

// With the option flag set, the arrows and the "," and "." keys step the inversion instead of the
// root. A step beyond the keyboard beeps and changes nothing.
TEST_F(BrowserTest, OptionArrowsStepTheInversionOrBeep) {
    MainWindow* w = browser();
    w->Event_KeyDown(QString(QChar(28)), true); // the highest tone, key 8, cannot go down
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w->currentInversion, 0);
    EXPECT_EQ(w->thenote()->Text(), QStringLiteral("C"));
    // Two steps up, one by arrow and one by ".": each raises the lowest tone by 12 keys. From 1,
    // 5, 8 the C goes to 13, then the E goes to 17, which leaves 8, 13, 17.
    w->Event_KeyDown(QString(QChar(29)), true);
    w->Event_KeyDown(QStringLiteral("."), true);
    EXPECT_EQ(w->currentInversion, 2);
    EXPECT_EQ(litKeys(w->kk()), (QStringList{"8:1:G", "13:1:C", "17:1:E"}));
    w->Event_KeyDown(QStringLiteral(","), true);
    EXPECT_EQ(w->currentInversion, 1);
    // Up to the lowest tone on key 25: no further step up.
    w->changeActive(std::make_shared<ovChord>(1, QStringLiteral("Major"), 6, 4));
    // The list is in key order, so the first entry is the lowest tone, and the text before the
    // first colon is its key number. Six inversions raise each of the three tones twice: 1, 5, 8
    // become 25, 29, 32.
    EXPECT_EQ(litKeys(w->kk()).first().section(QLatin1Char(':'), 0, 0), QStringLiteral("25"));
    EXPECT_FALSE(w->invr()->isEnabled());
    w->Event_KeyDown(QString(QChar(29)), true);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(w->currentInversion, 6);
    // A root key brings the inversion back to 0.
    w->Event_KeyDown(QStringLiteral("d"), false);
    // The window's counter and the chord's own inversion are separate values and have to be reset
    // together.
    EXPECT_EQ(w->currentInversion, 0);
    EXPECT_EQ(w->activeChord->getInversion(), 0);
    EXPECT_TRUE(playLog.isEmpty());
}

// Sends real key events to the window and to its child controls, where the tests above call
// Event_KeyDown directly.
TEST_F(BrowserTest, KeysReachTheWindowWhateverControlTheyAreSentTo) {
    MainWindow* w = browser();
    // The rows build on each other, so their order matters: Down turns Major into Minor, and Right
    // then moves D to Eb/D# with Minor kept. "7" gives Minor 7 and takes the inversion from 1 back
    // to 0, and "m" on Minor 7 changes nothing.
    struct Case {
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* root;
        const char* type;
        int inversion;
    } cases[] = {
        {w, Qt::Key_D, {}, "D", "Major", 0},
        {w->thekind(), Qt::Key_Down, {}, "D", "Minor", 0},
        {w->thenote(), Qt::Key_Right, {}, "Eb/D#", "Minor", 0},
        {w->kk(), Qt::Key_Right, Qt::AltModifier, "Eb/D#", "Minor", 1},
        {w->octscroll(), Qt::Key_7, {}, "Eb/D#", "Minor 7", 0},
        {w->invr(), Qt::Key_M, {}, "Eb/D#", "Minor 7", 0},
        {w->playbutton(), Qt::Key_Up, {}, "Eb/D#", "Major 7 sus4", 0},
    };
    for (const Case& c : cases) {
        QTest::keyClick(c.target, c.key, c.mods);
        EXPECT_EQ(w->thenote()->Text(), QLatin1String(c.root))
            << c.target->objectName().toStdString();
        EXPECT_EQ(w->thekind()->Text(), QLatin1String(c.type));
        EXPECT_EQ(w->currentInversion, c.inversion);
    }
    playLog.clear();
    // Three key clicks give two plays: Alt+Space plays the other form, here an arpeggio, and
    // Return and Enter together add a single chord. Root 4 is Eb/D#.
    QTest::keyClick(w->kk(), Qt::Key_Space, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter);
    EXPECT_EQ(playLog, (QStringList{"superSilence", "arp 4/Major 7 sus4 1200", "superSilence",
                                    "chord 4/Major 7 sus4 1200"}));
}

TEST_F(BrowserTest, NoKeyChangesTheOctave) {
    MainWindow* w = browser();
    // The strip's cells are 21 pixels wide after a margin of 4, so x = 4 + 42 + 5 = 51 lies in the
    // cell of octave 2.
    w->octscroll()->clickAt(4 + 21 * 2 + 5, 10); // before the run: it starts at octave 2
    ASSERT_EQ(w->activeChord->getOctave(), 2);
    // Space, Return, Option+Space, the four arrows (28..31), then the printable keys.
    const QString keys = QStringLiteral(" \r\u00A0\x1c\x1d\x1e\x1f"
                                        "cDefgab,<-.>+=ui123567mj");
    // The key list is split after \x1f because a hex escape takes in the hex digits that follow
    // it, and the "c" would become part of the character. The chord is not reset between keys, so
    // the octave has to survive the whole sequence, with and without option.
    for (bool option : {false, true})
        for (QChar key : keys) {
            w->Event_KeyDown(QString(key), option);
            // The key is printed as its number, since the control characters would not be readable
            // in a failure message.
            EXPECT_EQ(w->activeChord->getOctave(), 2) << int(key.unicode()) << " " << option;
            EXPECT_EQ(w->octscroll()->getStart(), 2);
        }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}
