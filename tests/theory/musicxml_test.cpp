#include "TheoryTestSupport.h"
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// One note as the fragment writes it; alter "" writes no alter element.
QString note(bool chord, const char* step, const char* alter, int octave, int duration) {
    QString xml = QStringLiteral("<note>");
    if (chord)
        xml += QStringLiteral("<chord/>");
    xml += QStringLiteral("<pitch><step>%1</step>").arg(QLatin1String(step));
    if (*alter)
        xml += QStringLiteral("<alter>%1</alter>").arg(QLatin1String(alter));
    xml += QStringLiteral("<octave>%1</octave></pitch><duration>%2</duration></note>")
               .arg(octave)
               .arg(duration);
    return xml;
}

} // namespace

class MusicXml : public TheoryTest {};

TEST_F(MusicXml, CMajorIsExactlyThreeNotesOnOneLine) {
    EXPECT_EQ(ovChord(1, QStringLiteral("Major"), 0, 4).toMusicXML(1),
              "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration></note>"
              "<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration>"
              "</note><note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>1"
              "</duration></note>");
}

TEST_F(MusicXml, AccidentalsAndTheOctaveOfTheWrittenLetter) {
    const struct {
        SpelledChord chord;
        int duration;
        QString xml;
    } cases[] = {
        {{1, "Major", 0, true, false},
         4,
         note(false, "C", "", 4, 4) + note(true, "E", "", 4, 4) + note(true, "G", "", 4, 4)},
        {{1, "Minor", 0, true, false},
         4,
         note(false, "C", "", 4, 4) + note(true, "E", "-1", 4, 4) + note(true, "G", "", 4, 4)},
        // C#, E#, G#, B#: the B# on key 13 is written in the octave below its key.
        {{2, "Major 7", 0, false, false},
         4,
         note(false, "C", "1", 4, 4) + note(true, "E", "1", 4, 4) + note(true, "G", "1", 4, 4) +
             note(true, "B", "1", 4, 4)},
        // D#, Fx, A#.
        {{4, "Major", 0, false, false},
         2,
         note(false, "D", "1", 4, 2) + note(true, "F", "2", 4, 2) + note(true, "A", "1", 4, 2)},
        // C, Eb, Gb, Bbb; with simple spelling the double flat becomes A.
        {{1, "dim 7", 0, true, false},
         4,
         note(false, "C", "", 4, 4) + note(true, "E", "-1", 4, 4) + note(true, "G", "-1", 4, 4) +
             note(true, "B", "-2", 4, 4)},
        {{1, "dim 7", 0, true, true},
         4,
         note(false, "C", "", 4, 4) + note(true, "E", "-1", 4, 4) + note(true, "G", "-1", 4, 4) +
             note(true, "A", "", 4, 4)},
        // F, A, Cb: the Cb on key 12 is written in the octave above its key...
        {{6, "Major b5", 0, true, false},
         4,
         note(false, "F", "", 4, 4) + note(true, "A", "", 4, 4) + note(true, "C", "-1", 5, 4)},
        // ...and on key 36, after six steps up, in octave 7.
        {{6, "Major b5", 6, true, false},
         4,
         note(false, "F", "", 6, 4) + note(true, "A", "", 6, 4) + note(true, "C", "-1", 7, 4)},
        // Two steps up leave E# (key 18), A# (23), B# (25): the first element is the first
        // stored tone, and B# on key 25 is written in octave 5.
        {{11, "sus 2", 2, false, false},
         4,
         note(false, "E", "1", 5, 4) + note(true, "A", "1", 5, 4) + note(true, "B", "1", 5, 4)},
        // The wide chord after one step up stays in stored order: E, G, D (key 15), C (key 13).
        {{1, "add 9", 1, true, false},
         4,
         note(false, "E", "", 4, 4) + note(true, "G", "", 4, 4) + note(true, "D", "", 5, 4) +
             note(true, "C", "", 5, 4)},
        {{7, "Major", 0, true, false},
         4,
         note(false, "G", "-1", 4, 4) + note(true, "B", "-1", 4, 4) + note(true, "D", "-1", 5, 4)},
        {{7, "Major", 0, false, false},
         4,
         note(false, "F", "1", 4, 4) + note(true, "A", "1", 4, 4) + note(true, "C", "1", 5, 4)},
        {{1, "nonsense", 0, true, false}, 4, QString()},
    };
    for (const auto& c : cases) {
        for (int octave : {4, 6})
            EXPECT_EQ(c.chord.make(octave).toMusicXML(c.duration), c.xml)
                << c.chord.describe() << " octave " << octave;
    }
}

// Wrapped in a minimal score, the notes are valid MusicXML 1.1 by its own DTD.
TEST_F(MusicXml, FragmentsAreValidInsideAPartwiseScore) {
    const QString dtd = QStringLiteral(ORVELLA_TEST_DATA "/musicxml-1.1/partwise.dtd");
    ASSERT_TRUE(QFile::exists(dtd)) << dtd.toStdString() << " is missing";
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";

    setSpelling(false, false);
    QString measures;
    int number = 1;
    const struct {
        int root;
        const char* type;
        int inversion;
    } chords[] = {{2, "Major 7", 0}, {4, "Major", 0}, {6, "Major b5", 6}, {11, "sus 2", 2}};
    for (const auto& c : chords) {
        measures += QStringLiteral("<measure number=\"%1\">").arg(number++);
        if (number == 2)
            measures += QStringLiteral("<attributes><divisions>1</divisions></attributes>");
        measures += ovChord(c.root, QString::fromLatin1(c.type), c.inversion, 4).toMusicXML(4);
        measures += QStringLiteral("</measure>");
    }
    setSpelling(true, false);
    measures += QStringLiteral("<measure number=\"%1\">").arg(number) +
                ovChord(1, QStringLiteral("dim 7"), 0, 4).toMusicXML(4) +
                QStringLiteral("</measure>");

    const QString score =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 "
                       "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
                       "<score-partwise><part-list><score-part id=\"P1\"><part-name>Chords"
                       "</part-name></score-part></part-list><part id=\"P1\">") +
        measures + QStringLiteral("</part></score-partwise>\n");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("score.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(score.toUtf8());
    file.close();

    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                         QStringLiteral("--dtdvalid"), dtd, file.fileName()});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
