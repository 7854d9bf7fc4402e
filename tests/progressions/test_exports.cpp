// The plain-text, MusicXML and Standard MIDI File exports, byte for byte, and the peers that
// read them.
#include "OrvellaConfig.h"
#include "PeerTools.h"
#include "ProgressionFixture.h"
#include "ovGlobalToolbox_midi.h"
#include "ovProgression.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The chord lasts whole + num/denom beats, so chord(1, "5", 0, 1, 2) is half a beat; without a
// fraction, 0/1 is added. The inversion stays 0. In octave 4, root 1 is MIDI note 1 + 48 - 1 = 48,
// the 0x30 in the expected bytes.
ovProgressionChordPtr chord(int root, const char* type, int whole, int num = 0, int denom = 1,
                            int octave = 4) {
    return std::make_shared<ovProgressionChord>(ovChord(root, QString::fromUtf8(type), 0, octave),
                                                whole, num, denom);
}

ovProgression progression(std::initializer_list<ovProgressionChordPtr> chords, int tempo = 120,
                          const char* title = "Song", const char* composer = "Me") {
    ovProgression p(QString::fromUtf8(title), QString::fromUtf8(composer), tempo);
    for (const auto& c : chords)
        p.addChord(c);
    return p;
}

// fromHex skips characters that are not hex digits, so the spaces in the expected strings only
// group the bytes.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// MThd, a length of 6, then format 1, two tracks and 0x60 = 96 ticks per beat, on which the tick
// counts below rest.
const char kHeader[] = "4d546864 00000006 0001 0002 0060";
// MTrk, 11 bytes of data: the FF 51 event with 0x07a120 = 500000 microseconds per beat (60000000 /
// 120), then the end of the track.
const char kTempo120[] = "4d54726b 0000000b 00ff5103 07a120 00ff2f00";

} // namespace

// The last byte holds the low seven bits, and the bytes before it have the high bit set to say
// that more follow: 384 is 3 * 128 + 0, so it becomes 83 00.
TEST(MidiVarLen, SevenBitGroupsMostSignificantFirst) {
    struct Row {
        std::uint32_t value;
        const char* bytes;
    } rows[] = {{0, "00"},
                {0x40, "40"},
                {0x7F, "7f"},
                {0x80, "8100"},
                {48, "30"},
                {96, "60"},
                {128, "8100"},
                {384, "8300"},
                {0x2000, "c000"},
                {0x3FFF, "ff7f"},
                {0x4000, "818000"},
                {0x1FFFFF, "ffff7f"},
                {0x200000, "81808000"},
                {0x0FFFFFFF, "ffffff7f"},
                // Beyond four bytes a file would not be readable: clamped.
                {0x10000000, "ffffff7f"},
                {0xFFFFFFFF, "ffffff7f"}};
    for (const Row& r : rows) {
        // The buffer starts with a byte of its own to show that writeVarLen appends; mid(1) takes
        // that byte off again.
        QByteArray out("x");
        ovGlobalToolbox::writeVarLen(r.value, out);
        EXPECT_EQ(out.mid(1).toHex(), QByteArray(r.bytes)) << r.value;
    }
}

// The first note-off of a chord carries the chord's length as its delta, and the other notes
// follow at delta 0: four beats are 4 * 96 = 384 ticks, or 83 00. The status bytes 90 and 80 stand
// only at the start of a group, as running status covers the notes after it. A chord of unknown
// type sounds nothing, but its 192 ticks become the delta 81 40 of the next note-on.
TEST(MidiExport, ExactBytes) {
    struct Row {
        const char* name;
        // Notes out of range move by whole octaves and so keep their pitch class: 144 drops by 24
        // to 120 and its fifth 151 to 127, while -36 and -29 rise to 0 and 7.
        ovProgression p;
        // The length in the track header must match the events: for the C major chord 10 bytes of
        // note-ons, 11 of note-offs and 4 for the end make 25, or 0x19.
        QByteArray noteTrack;
        // Written before the note track. Tempo 90 gives 60000000 / 90, cut to 666666 = 0x0a2c2a;
        // tempo 2 would give 30000000, more than three bytes hold, and so ends at ffffff.
        QByteArray tempoTrack;
    } rows[] = {
        {"one C major of 4 beats", progression({chord(1, "Major", 4)}),
         hex("4d54726b 00000019 0090303e 00343e 00373e 8300803000 003400 003700 00ff2f00"),
         hex(kTempo120)},
        {"no chords", progression({}), hex("4d54726b 00000004 00ff2f00"), hex(kTempo120)},
        {"half a beat, then 1 1/3 beats, each starting with status 90 again",
         progression({chord(1, "5", 0, 1, 2), chord(8, "5", 1, 1, 3)}),
         hex("4d54726b 00000021 0090303e 00373e 30803000 003700"
             " 0090373e 003e3e 8100803700 003e00 00ff2f00"),
         hex(kTempo120)},
        {"1 4/3 beats are 224 ticks, though the beats times 96 fall just short of it",
         progression({chord(1, "5", 1, 4, 3)}),
         hex("4d54726b 00000013 0090303e 00373e 8160803000 003700 00ff2f00"), hex(kTempo120)},
        {"zero beats keep the single delta byte", progression({chord(1, "5", 0, 0, 1)}),
         hex("4d54726b 00000012 0090303e 00373e 00803000 003700 00ff2f00"), hex(kTempo120)},
        {"tempo 90 truncates to 666666 microseconds", progression({}, 90),
         hex("4d54726b 00000004 00ff2f00"), hex("4d54726b 0000000b 00ff5103 0a2c2a 00ff2f00")},
        {"tempo 0 plays at 120", progression({}, 0), hex("4d54726b 00000004 00ff2f00"),
         hex(kTempo120)},
        {"tempo 2 saturates the 24-bit tempo", progression({}, 2),
         hex("4d54726b 00000004 00ff2f00"), hex("4d54726b 0000000b 00ff5103 ffffff 00ff2f00")},
        {"octaves beyond the MIDI range move into it",
         progression({chord(1, "5", 1, 0, 1, 12), chord(1, "5", 1, 0, 1, -3)}),
         // 1 + 144 - 1 = 144 -> 120 (0x78); 1 - 36 - 1 = -36 -> 0
         hex("4d54726b 00000020 0090783e 007f3e 60807800 007f00"
             " 0090003e 00073e 60800000 000700 00ff2f00"),
         hex(kTempo120)},
        {"a chord without tones keeps its time",
         progression({chord(1, "nothing", 2), chord(1, "5", 1)}),
         hex("4d54726b 00000013 8140 90303e 00373e 60803000 003700 00ff2f00"), hex(kTempo120)},
        {"a duration beyond four bytes is clamped", progression({chord(1, "5", 2147483647)}),
         hex("4d54726b 00000015 0090303e 00373e ffffff7f803000 003700 00ff2f00"), hex(kTempo120)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.p.toMIDIBytes().toHex(' ').toStdString(),
                  (hex(kHeader) + r.tempoTrack + r.noteTrack).toHex(' ').toStdString());
    }
    // 14 bytes of header, 19 of tempo track and 12 of a note track that holds only its end.
    EXPECT_EQ(progression({}).toMIDIBytes().size(), 45);
}

TEST(MidiExport, MidoReadsEveryFileWeWrite) {
    const QString missing = PeerTools::midoMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << "mido peer unavailable: " << missing.toStdString();
    QTemporaryDir dir;
    struct Case {
        ovProgression p;
        // Times count from the start of the track and are not deltas: in the third case the chords
        // end at 48 and 48 + 128 = 176. The first "end" closes the tempo track, the last one the
        // note track.
        QString expected; // the events mido reports, after the header line
    } cases[] = {
        {progression({chord(1, "Major", 4)}),
         "tempo 0 500000\nend 0\non 0 48 62\non 0 52 62\non 0 55 62\n"
         "off 384 48 0\noff 384 52 0\noff 384 55 0\nend 384\n"},
        {progression({}, 90), "tempo 0 666666\nend 0\nend 0\n"},
        {progression({chord(1, "5", 0, 1, 2), chord(8, "5", 1, 1, 3)}, 60),
         "tempo 0 1000000\nend 0\non 0 48 62\non 0 55 62\noff 48 48 0\noff 48 55 0\n"
         "on 48 55 62\non 48 62 62\noff 176 55 0\noff 176 62 0\nend 176\n"},
        {progression({chord(1, "nothing", 2), chord(1, "5", 1, 0, 1, 12)}, 0),
         "tempo 0 500000\nend 0\non 192 120 62\non 192 127 62\noff 288 120 0\noff 288 127 0\n"
         "end 288\n"},
        {progression({chord(1, "5", 0, 0, 1)}, 3),
         "tempo 0 16777215\nend 0\non 0 48 62\non 0 55 62\noff 0 48 0\noff 0 55 0\nend 0\n"},
    };
    QStringList files;
    QString expected;
    int n = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("p%1.mid").arg(n++));
        ASSERT_TRUE(c.p.toMIDIFile(file));
        files << file;
        // Format 1, 96 ticks per beat, two tracks. One run reads the files in the order given, so
        // the texts are joined in that order.
        expected += QStringLiteral("file 1 96 2\n") + c.expected;
    }
    QString error;
    const QString out = PeerTools::run(
        PeerTools::kPython,
        QStringList{QStringLiteral(ORVELLA_TEST_DATA "/progressions/read_midi.py")} + files,
        &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(out.toStdString(), expected.toStdString());
}

class TextExport : public ProgressionFixture {};

TEST_F(TextExport, ExactText) {
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), true);
    const ovProgression two =
        progression({chord(1, "Major", 4), chord(2, "7", 1)}, 120, "Blue & <b>", "Anon");
    // Taken while "resflat" is still on, like the text it is compared with. Using the chord's own
    // spelling keeps this check to the layout.
    const QString dbNotes = two.myChords[1]->spellNotes();
    EXPECT_EQ(two.toPlainText(),
              QStringLiteral("Blue & <b>\nAnon\n\n1. C Major\nC, E, G\n\n2. Db 7\n") + dbNotes);
    EXPECT_EQ(progression({}, 120, "T", "C").toPlainText(), "T\nC");
    EXPECT_EQ(progression({}, 120, "", "").toPlainText(), "\n");
    // The augmented seventh's type name ends in a carriage return of its own.
    EXPECT_EQ(progression({chord(1, "aug 7\r", 1)}, 120, "T", "C").toPlainText(),
              "T\nC\n\n1. C aug 7\nC, E, G#, Bb");
    // The root name follows "resflat" when the text is built.
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), false);
    EXPECT_TRUE(two.toPlainText().contains("\n2. C# 7\n"));
}

TEST_F(TextExport, TheWrittenFileHasLinesTextToolsRead) {
    const ovProgression p =
        progression({chord(1, "Major", 4), chord(12, "aug 7\r", 1)}, 120, "Blues", "Anon");
    // The export call is given no path and writes to this one, so it has to be set first.
    saveAnswer = path("blues.txt");
    ovProgressionManager::exportProgressionText(p);
    const QByteArray bytes = readAll(path("blues.txt"));
    EXPECT_EQ(bytes, p.toPlainText().toUtf8());
    EXPECT_FALSE(bytes.contains('\r'));
    // Title and composer, then a blank line, a heading and the notes for both chords: 2 + 2 * 3 =
    // 8 lines, with the second heading at index 6. value() gives an empty entry if the list is
    // shorter.
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines.size(), 8) << bytes.toStdString();
    EXPECT_EQ(lines.value(6), "2. B aug 7") << bytes.toStdString();
}

namespace {

const char kXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" \n"
    "\"http://www.musicxml.org/dtds/partwise.dtd\"><score-partwise>";
// With one division per quarter note, a duration of 4 fills the 4/4 measure, which is why the
// notes are written as whole.
const char kAttributes[] = "<attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                           "<time><beats>4</beats><beat-type>4</beat-type></time>"
                           "<clef><sign>G</sign><line>2</line></clef></attributes>";
// The chord element makes the second and third notes sound with the first, so the measure adds up
// to 4 and not 12.
const char kCMajorNotes[] = "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4"
                            "</duration><type>whole</type></note>"
                            "<note><chord/><pitch><step>E</step><octave>4</octave></pitch>"
                            "<duration>4</duration><type>whole</type></note>"
                            "<note><chord/><pitch><step>G</step><octave>4</octave></pitch>"
                            "<duration>4</duration><type>whole</type></note>";

// Title and composer go in unchanged, so the caller passes them already escaped. The text stops
// inside the open part element, and the caller adds the measures and closes it.
QString scoreHead(const char* title, const char* composer) {
    return QString::fromUtf8(kXmlHead) + QStringLiteral("<work><work-title>") +
           QString::fromUtf8(title) +
           QStringLiteral("</work-title></work><identification><creator type=\"composer\">") +
           QString::fromUtf8(composer) + QStringLiteral("</creator><encoding><software>Orvella ") +
           QStringLiteral(ORVELLA_VERSION) +
           QStringLiteral(" for Linux</software>"
                          "</encoding></identification><part-list><score-part id=\"P1\">"
                          "<part-name>Chords</part-name></score-part></part-list><part id=\"P1\">");
}

} // namespace

TEST(MusicXMLExport, ExactText) {
    // Beats do not matter: every chord fills one 4/4 measure, and only the first has attributes.
    const ovProgression p =
        progression({chord(1, "Major", 1), chord(1, "Major", 8)}, 120, "Rock & Roll", "<Anon>");
    EXPECT_EQ(p.toMusicXML(), scoreHead("Rock &amp; Roll", "&lt;Anon&gt;") +
                                  "<measure number=\"1\">" + kAttributes + kCMajorNotes +
                                  "</measure><measure number=\"2\">" + kCMajorNotes +
                                  "</measure></part></score-partwise>");
    // Without chords there is still one measure, filled by a whole rest, as a MusicXML part needs
    // at least one. The control characters 0x01 and 0x1f, which XML 1.0 forbids, vanish from the
    // composer.
    EXPECT_EQ(progression({}, 120, "", "\x01\x1f").toMusicXML(),
              scoreHead("", "") + "<measure number=\"1\">" + kAttributes +
                  "<note><rest/><duration>4</duration><type>whole</type></note></measure></part>"
                  "</score-partwise>");
}

TEST(MusicXMLExport, ValidatesAgainstThePartwiseDTD) {
    const QString dtd = PeerTools::partwiseDtd();
    ASSERT_TRUE(QFileInfo::exists(dtd)) << dtd.toStdString() << " is missing";
    QTemporaryDir dir;
    // The texts mix markup characters and characters XML 1.0 forbids, such as 0x01 and U+FFFF (ef
    // bf bf), with a tab, a newline and an accented letter, which it allows.
    const ovProgression cases[] = {
        progression({chord(1, "Major", 4), chord(2, "Minor 7", 1), chord(7, "dim 7", 2),
                     chord(12, "aug 7\r", 1), chord(3, "unknown type", 1)},
                    120, "Rock & Roll <live>", "A \"quoted\" > composer"),
        progression({}, 120, "", ""),
        progression({chord(5, "13", 1)}, 0, "Ctrl \x01\x02\x7f and \xef\xbf\xbf end",
                    "Tab\tand\nnewline \xc3\xa9"),
    };
    QStringList files;
    for (const ovProgression& p : cases) {
        const QString file = dir.filePath(QStringLiteral("score%1.xml").arg(files.size()));
        // f goes out of scope at the end of the round, which closes and flushes the file before
        // xmllint starts.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.toMusicXML().toUtf8());
        files << file;
    }
    QString error;
    // Starts at -1 so that a run that reports no exit code cannot pass for success.
    int exitCode = -1;
    PeerTools::run(QStringLiteral("xmllint"),
                   QStringList{"--noout", "--nonet", "--dtdvalid", dtd} + files, &error, &exitCode);
    EXPECT_EQ(exitCode, 0) << error.toStdString();
}

// A reader that, like notation programs, places each note by its type: every note has its type
// right after its duration, and each measure holds one chord of notes of the same length.
TEST(MusicXMLExport, AReaderThatNeedsTheTypeSeesEveryChord) {
    QTemporaryDir dir;
    struct Case {
        ovProgression p;
        // Steps come without accidentals: C aug 7 has the notes C, E, G#, Bb and reads "C E G B".
        // Chords of 1, 2 and 8 beats alike read as whole.
        const char* expected; // per measure: its notes' steps and type, as the reader tells them
    } cases[] = {
        {progression({chord(1, "Major", 1), chord(10, "Minor 7", 8), chord(1, "aug 7\r", 2),
                      chord(3, "13", 1)}),
         "1 C E G whole\n2 A C E G whole\n3 C E G B whole\n4 D F A C E G B whole\n"},
        {progression({}), "1 rest whole\n"},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("score.xml"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.p.toMusicXML().toUtf8());
        // f is still in scope when the reader runs, so it is closed here to get the buffered text
        // into the file first.
        f.close();
        QString error;
        const QString out = PeerTools::run(
            PeerTools::kPython,
            {QStringLiteral(ORVELLA_TEST_DATA "/progressions/read_musicxml.py"), file}, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(out.toStdString(), c.expected);
    }
}
