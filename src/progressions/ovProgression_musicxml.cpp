// MusicXML 1.1 partwise export: one part "Chords", one 4/4 measure per chord.
#include "ovProgression.h"
#include "platform/ProgramVersion.h"

namespace {

// Character data for the score. Characters XML 1.0 does not allow (control characters,
// unpaired surrogates, U+FFFE and U+FFFF) are left out so that the score stays readable.
QString xmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (u == u'&') {
            out += QStringLiteral("&amp;");
        } else if (u == u'<') {
            out += QStringLiteral("&lt;");
        } else if (u == u'>') {
            out += QStringLiteral("&gt;");
        } else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() ||
                   u == 0xFFFE || u == 0xFFFF) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

const char kAttributes[] = "<attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                           "<time><beats>4</beats><beat-type>4</beat-type></time>"
                           "<clef><sign>G</sign><line>2</line></clef></attributes>";

// Every chord fills its 4/4 measure: with one division per quarter, four divisions, a whole note.
constexpr int kMeasureDuration = 4;
const QString kMeasureNoteType = QStringLiteral("whole");

} // namespace

QString ovProgression::toMusicXML() const {
    // Line feeds, not the old platform's carriage returns: XML readers take either, text tools
    // only the line feed.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" \n"
        "\"http://www.musicxml.org/dtds/partwise.dtd\">");
    xml += QStringLiteral("<score-partwise><work><work-title>") + xmlText(myTitle) +
           QStringLiteral("</work-title></work><identification><creator type=\"composer\">") +
           xmlText(myComposer) + QStringLiteral("</creator><encoding><software>") +
           xmlText(platform::programForPlatform()) +
           QStringLiteral("</software></encoding></identification><part-list><score-part id=\"P1\">"
                          "<part-name>Chords</part-name></score-part></part-list>"
                          "<part id=\"P1\">");
    int k = 0;
    for (const ovProgressionChordPtr& chord : myChords) {
        if (!chord)
            continue;
        ++k;
        xml += QStringLiteral("<measure number=\"") + QString::number(k) + QStringLiteral("\">");
        if (k == 1)
            xml += QLatin1String(kAttributes);
        xml += chord->toMusicXML(kMeasureDuration, kMeasureNoteType);
        xml += QStringLiteral("</measure>");
    }
    // A part needs at least one measure: an empty progression is one bar of rest.
    if (k == 0)
        xml += QStringLiteral("<measure number=\"1\">") + QLatin1String(kAttributes) +
               QStringLiteral("<note><rest/><duration>%1</duration><type>%2</type></note>"
                              "</measure>")
                   .arg(kMeasureDuration)
                   .arg(kMeasureNoteType);
    xml += QStringLiteral("</part></score-partwise>");
    return xml;
}
