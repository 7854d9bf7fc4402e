// The exact text of each kind of note page, and what user text becomes in it.
#include "IpodFixture.h"
#include "ipodPages.h"
#include "ovChord.h"

namespace {

// Compares the HTML that ipodPages builds for the about page, a chord page and a progression page
// with literal text. A chord page takes its root name from the "resflat" preference, so a test
// about spelling must set that before it asks for the page. A progression page is built from an
// ovProgression, whose title and composer go both into visible text and into music library links,
// each place with its own encoding.
class PagesTest : public IpodTest {};

TEST_F(PagesTest, TheAboutPageRecordsVersionTimeAndSpelling) {
    // A fixed UTC time and the C locale keep the expected day and month names the same on every
    // machine.
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
    const QString intro = QStringLiteral(
        "<title> About Orvella</title>Orvella is a Linux music application that deals with "
        "chords. This folder has been created by Orvella's 'Orvella for iPod' feature. It "
        "includes a reference to chords, along with the progressions made by the user.<br><br> "
        "Version:<br>2.5.11<br><br>Installed at:<br>09:26:53 UTC on Saturday, 14 March 2026"
        "<br><br>Spelling:<br>");
    EXPECT_EQ(ipodPages::aboutPage(2, 5, 11, when, QLocale::c(), false),
              intro + QStringLiteral("Strict enharmonic"));
    EXPECT_EQ(ipodPages::aboutPage(2, 5, 11, when, QLocale::c(), true),
              intro + QStringLiteral("Simplified"));
}

TEST_F(PagesTest, AChordPageIndexesEveryTypeAndSpellsEachChord) {
    // The carriage return at the end of the last type must vanish from its label, its anchor and
    // its chord. Anchors also lose their spaces, so "Minor 7 b5" is linked as "#Minor7b5".
    const QStringList types = {"Major", "Minor 7 b5", "aug 7\r"};
    EXPECT_EQ(ipodPages::chordPage(1, types),
              "<title>C Chords</title><a name=\"top\">"
              "<a href=\"#Major\">Major</a><br>"
              "<a href=\"#Minor7b5\">Minor 7 b5</a><br>"
              "<a href=\"#aug7\">aug 7</a><br>"
              "<br>_____________________<br><br><br>"
              "<a name=\"Major\">-&gt; C Major<br><br>C, E, G<br>_____________________<br>"
              "<a name=\"Minor7b5\">-&gt; C Minor 7 b5<br><br>C, Eb, Gb, Bb<br>"
              "_____________________<br>"
              "<a name=\"aug7\">-&gt; C aug 7<br><br>C, E, G#, Bb<br>_____________________<br>"
              "<a href=\"#top\">Top</a>");
}

TEST_F(PagesTest, ABlackKeyRootIsNamedByTheFlatPreference) {
    for (const bool flat : {true, false}) {
        ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), flat);
        const QString page = ipodPages::chordPage(7, {"Major"});
        const QString r = flat ? QStringLiteral("Gb") : QStringLiteral("F#");
        EXPECT_TRUE(page.startsWith(QStringLiteral("<title>%1 Chords</title>").arg(r)))
            << page.toStdString();
        // The notes come from ovChord under the same preference, so this checks that the page
        // agrees with the chord's own spelling, while the root name is checked against fixed text.
        EXPECT_TRUE(page.contains(QStringLiteral("-&gt; %1 Major<br><br>%2<br>")
                                      .arg(r, ovChord(7, "Major", 0).spellNotes())))
            << page.toStdString();
    }
}

TEST_F(PagesTest, AProgressionPageListsItsChordsAndLinksIntoTheMusicLibrary) {
    ovProgression p(QStringLiteral("Harbour Lights"), QStringLiteral("M. Okafor"), 140);
    // Roots count from 1 at C, so 1 and 6 are C and F. The second arguments, 4 and 2, do not show
    // in the page.
    p.addChord(ovChord(1, QStringLiteral("Minor 7"), 0), 4);
    p.addChord(ovChord(6, QStringLiteral("Minor 7"), 0), 2);
    EXPECT_EQ(ipodPages::progressionPage(p),
              "<title>Harbour Lights</title>by M. Okafor<br>140 bpm<br><br>"
              "C Minor 7<br>C, Eb, G, Bb<br><br>"
              "F Minor 7<br>F, Ab, C, Eb<br><br>"
              "<br>__________________<br>Music Library Links<br>"
              "<a href=\"ipod:music?song=Harbour%20Lights\">Look for Song</a><br>"
              "<a href=\"ipod:music?artist=M.%20Okafor\">Look for Author (as artist)</a><br>"
              "<a href=\"ipod:music?composer=M.%20Okafor\">Look for Author (as composer)</a>");
}

TEST_F(PagesTest, UserTextIsEscapedAndLinkValuesEncoded) {
    const struct {
        const char* title;
        const char* composer;
        const char* titleElement;
        const char* byLine;
        // Expected right after "ipod:music?". A closing quote in the fragment also pins the end of
        // the value, so an empty title must give an empty value and "Two\r\nLines\n" must give one
        // space and nothing after "Lines".
        const char* song;
        const char* artist;
    } cases[] = {
        {"Tom & \"Jerry\" <b>", "A<script>", "<title>Tom &amp; &quot;Jerry&quot; &lt;b&gt;</title>",
         "by A&lt;script&gt;<br>", "song=Tom%20%26%20%22Jerry%22%20%3Cb%3E",
         "artist=A%3Cscript%3E"},
        {"", "", "<title></title>", "by <br>", "song=\"", "artist=\""},
        {"Two\r\nLines\n", "x=1?y#z", "<title>Two Lines</title>", "by x=1?y#z<br>",
         "song=Two%20Lines\"", "artist=x%3D1%3Fy%23z\""},
        {"Café ♪", "50% off", "<title>Café ♪</title>", "by 50% off<br>",
         "song=Caf%C3%A9%20%E2%99%AA\"", "artist=50%25%20off\""},
    };
    for (const auto& c : cases) {
        const ovProgression p(QString::fromUtf8(c.title), QString::fromUtf8(c.composer), 90);
        const QString page = ipodPages::progressionPage(p);
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(page.startsWith(QString::fromUtf8(c.titleElement))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.byLine))) << page.toStdString();
        // Link values are percent-encoded instead of HTML-escaped: "&" is "%26" here but "&amp;"
        // in the title element.
        EXPECT_TRUE(page.contains(QStringLiteral("ipod:music?") + QString::fromUtf8(c.song)))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("ipod:music?") + QString::fromUtf8(c.artist)))
            << page.toStdString();
        // Line breaks in user text must not reach the page in any place, not just in the title and
        // links checked above.
        EXPECT_FALSE(page.contains(QLatin1Char('\n')) || page.contains(QLatin1Char('\r')));
    }
}

} // namespace
