// Printing a progression to PDF through the print command, read back with poppler: pages, rows
// per page, the heading and page numbers where the page layout puts them, the chord pictures,
// and what a cancelled or failed print leaves behind.
#include "ChordBrowser.h"
#include "PdfPages.h"
#include "ProgressionPrinting.h"
#include "ovChordDrawing.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovPageSetup.h"
#include "ovProgression.h"
#include "progressions/ProgressionFixture.h"
#include <QFileInfo>
#include <QPrinter>
#include <gtest/gtest.h>
#include <vector>

namespace {

// These tests print small progressions to a PDF file and compare the result with the page layout,
// down to single points and pixels. The fixture swaps the print dialog for a callback that fills
// in the printer from the fixture's fields, so a test steers a print by setting those fields
// before it starts. Texts are checked through the words and lines read back from the PDF, pictures
// through a rendered page. The remaining tests look only at the return value, the messages, the
// preferences and the progression, and so run without the PDF tools.
const QString kTitle = QStringLiteral("Autumnfall");
const QString kComposer = QStringLiteral("Kestrel");

// Letter paper with half-inch margins: a printable area of 540 by 720 points at (36, 36).
QPageLayout letter() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}
// A strip of paper lower than one row.
QPageLayout strip() {
    // At 100 points this page is lower than the 120 points from one row to the next, so not even
    // one row fits by division.
    return QPageLayout(QPageSize(QSizeF(300, 100), QPageSize::Point), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

// Roots run from 1 to 12 and start again: i = 0 and i = 12 both give root 1. The fixture's
// progression() uses the same formula, which is what lets expected names be built from the chord's
// index alone.
QString chordName(int i) {
    return ovGlobalToolbox::normalRootName(1 + i % 12) + QStringLiteral(" Major");
}

// The chord rows of a page: its lines that read "<root> Major".
QStringList chordRows(const PdfPages::Page& page) {
    // Exactly two words are required, so the heading and the page number never count as rows.
    QStringList rows;
    for (const PdfPages::Line& line : page)
        if (line.words.size() == 2 && line.words[1].text == QLatin1String("Major"))
            rows << line.text();
    return rows;
}

// The result points into the page passed in, so that page must outlive it. Null means no word
// equals the text exactly.
const PdfPages::Word* findWord(const PdfPages::Page& page, const QString& text) {
    for (const PdfPages::Line& line : page)
        for (const PdfPages::Word& word : line.words)
            if (word.text == text)
                return &word;
    return nullptr;
}

// Matches part of a line, so the title and the composer are found even if the reader joins them
// into one line, as they share a baseline.
const PdfPages::Line* findLine(const PdfPages::Page& page, const QString& text) {
    for (const PdfPages::Line& line : page)
        if (line.text().contains(text))
            return &line;
    return nullptr;
}

} // namespace

class PrintingTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // Clearing the painter hands back the one in force. It is kept before
        // ChordBrowser::install() runs, so that TearDown can restore the state from before the
        // test.
        previousPainter = ovChordDrawing::setPainter({});
        ChordBrowser::install();
        // The callback captures the fixture, not copies of its fields, so confirm, output and
        // lastPage count as they stand when printing asks. A cancelled dialog is counted too, and
        // leaves the printer untouched.
        ProgressionPrinting::setPrintDialog([this](QPrinter& printer, QWidget*) {
            ++dialogs;
            if (!confirm)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            // Zero leaves the printer's range alone. With lastPage = 2, twenty chords that would
            // fill four pages end after the second.
            if (lastPage > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(1, lastPage);
            }
            return true;
        });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        ProgressionPrinting::setPrintDialog({});
        ovChordDrawing::setPainter(previousPainter);
        ProgressionFixture::TearDown();
    }

    static ovProgressionPtr progression(int chords) {
        auto p = std::make_shared<ovProgression>(kTitle, kComposer, 96);
        // Roots cycle through twelve values and the second argument through 1, 2, 3, so
        // neighbouring chords always differ.
        for (int i = 0; i < chords; ++i)
            p->addChord(ovChord(1 + i % 12, QStringLiteral("Major"), 0, 4), 1 + i % 3);
        return p;
    }
    static void storeSetup(const QPageLayout& layout) {
        ovPrefsLayer::setPrefString(QStringLiteral("printerSetup"),
                                    ovPageSetup::toSetupString(layout));
    }
    // Asks whether the key is there, whatever its value: unreadable text counts as a stored setup.
    static bool hasSetup() {
        return ovPrefsLayer::preferences()->HasKey(QStringLiteral("printerSetup"));
    }
    // Prints and reads the pages back.
    QList<PdfPages::Page> printed(int chords) {
        // An ASSERT cannot be used in a function that returns a value, so a failed print is
        // recorded here with its messages and the reading still goes ahead.
        EXPECT_TRUE(ProgressionPrinting::printProgression(progression(chords), nullptr))
            << messages.join(QLatin1Char('\n')).toStdString();
        return PdfPages::read(output);
    }

    ovChordDrawing::Painter previousPainter;
    QString output = path(QStringLiteral("out.pdf"));
    bool confirm = true;
    int lastPage = 0;
    int dialogs = 0;
};

TEST_F(PrintingTest, PagesHoldTheirRowsWithTheHeadingFirstAndANumberAtEveryFoot) {
    const struct {
        const char* name;
        QPageLayout paper;
        int chords;
        int lastPage;
        std::vector<int> rowsOnPages;
    } cases[] = {
        {"ten chords on two pages", letter(), 10, 0, {5, 5}},
        {"an eleventh chord on a third page", letter(), 11, 0, {5, 5, 1}},
        {"the chosen range ends at page 2", letter(), 20, 2, {5, 5}},
        {"no chords: the heading page alone", letter(), 0, 0, {0}},
        {"paper lower than a row still prints one row a page", strip(), 3, 0, {1, 1, 1}},
    };
    const QString missing = PdfPages::toolsMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeSetup(c.paper);
        lastPage = c.lastPage;
        // Without this, a print that wrote nothing would be judged by the previous case's pages.
        QFile::remove(output);
        const QList<PdfPages::Page> pages = printed(c.chords);
        // Must stop the test on a mismatch, because the loop below indexes rowsOnPages by page.
        ASSERT_EQ(pages.size(), qsizetype(c.rowsOnPages.size()));
        // Runs on across the pages, so a chord repeated or lost at a page break shows up: with
        // eleven chords, page 2 must start with chord 5 and page 3 hold chord 10 alone.
        int next = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            QStringList expected;
            for (int r = 0; r < c.rowsOnPages[p]; ++r)
                expected << chordName(next++);
            EXPECT_EQ(chordRows(pages[p]), expected);
            EXPECT_TRUE(findLine(pages[p], QStringLiteral("page %1").arg(p + 1)));
            EXPECT_EQ(findLine(pages[p], kTitle) != nullptr, p == 0);
            EXPECT_EQ(findLine(pages[p], kComposer) != nullptr, p == 0);
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Positions in points on the paper: the printable area starts at (36, 36), and the title and
// the chords are indented by the left margin once more.
TEST_F(PrintingTest, TextsStandWhereTheLayoutPutsThemInPointsWhateverTheResolution) {
    const QString missing = PdfPages::toolsMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    storeSetup(letter());
    const QList<PdfPages::Page> pages = printed(11);
    ASSERT_EQ(pages.size(), 3);

    // Word boxes are measured downwards from the top of the paper, so a word standing on a
    // baseline has its top at a smaller y and its bottom at a larger one.
    const auto onBaseline = [](const PdfPages::Word& w, double baseline) {
        EXPECT_LT(w.y0, baseline) << w.text.toStdString();
        EXPECT_GT(w.y1, baseline) << w.text.toStdString();
    };
    ASSERT_TRUE(findWord(pages[0], kTitle));
    ASSERT_TRUE(findWord(pages[0], kComposer));
    const PdfPages::Word& title = *findWord(pages[0], kTitle);
    const PdfPages::Word& composer = *findWord(pages[0], kComposer);
    // 72 is the margin of 36 plus the indent of 36; 576 is the paper width of 612 less the right
    // margin.
    EXPECT_NEAR(title.x0, 72, 2);
    EXPECT_NEAR(composer.x1, 576, 2);
    onBaseline(title, 61);
    onBaseline(composer, 61);
    // The box heights stand in for the font sizes, 20 to 12, which avoids relying on the font's
    // own proportions.
    EXPECT_NEAR((title.y1 - title.y0) / (composer.y1 - composer.y0), 20.0 / 12.0, 0.1);

    for (int p = 0; p < 3; ++p) {
        const PdfPages::Line* number = findLine(pages[p], QStringLiteral("page %1").arg(p + 1));
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->words.last().x1, 576, 2);
        onBaseline(number->words.first(), 742);
    }

    // Name baselines at row top + 20: 106, 226, ... on the first page, 56, 176, ... later.
    const double firstBaselines[] = {106, 56, 56};
    // Rows are matched by the order in which they are read, so the third row on page 1 must stand
    // at 106 + 240 = 346. The count afterwards catches pages whose rows were not found at all.
    for (int p = 0; p < 3; ++p) {
        int r = 0;
        for (const PdfPages::Line& line : pages[p]) {
            if (line.words.size() != 2 || line.words[1].text != QLatin1String("Major"))
                continue;
            EXPECT_NEAR(line.words[0].x0, 72, 2);
            onBaseline(line.words[0], firstBaselines[p] + 120 * r);
            ++r;
        }
        EXPECT_EQ(r, p < 2 ? 5 : 1);
    }
}

TEST_F(PrintingTest, EachRowShowsItsKeyboardPictureUnderTheRuledHeading) {
    const QString missing = PdfPages::toolsMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    storeSetup(letter());
    printed(2);
    const QImage page = PdfPages::render(output, 1, path(QStringLiteral("page1")));
    ASSERT_FALSE(page.isNull());
    // One pixel per point, which lets the layout's coordinates be used directly as pixel positions
    // below.
    ASSERT_EQ(page.size(), QSize(612, 792));

    // Takes the lowest grey value in a column, 0 being black. Looking at three pixels around y =
    // 76 allows for a thin line that is smoothed or lands one pixel off.
    const auto darkest = [&](int x, int y0, int y1) {
        int v = 255;
        for (int y = y0; y <= y1; ++y)
            v = std::min(v, qGray(page.pixel(x, y)));
        return v;
    };
    // The rule runs at y = 36 + 40 from x = 72 to 576.
    for (int x : {75, 300, 570})
        EXPECT_LT(darkest(x, 75, 77), 160) << "rule at x " << x;
    EXPECT_GT(darkest(40, 75, 77), 240) << "the rule starts at the indent";

    // Row pictures: 403 by 76 points from (72, row top + 30), black keys and lit keys in them,
    // nothing beside them.
    for (const int top : {86 + 30, 206 + 30}) {
        // The area counted lies about two points inside the picture, away from its edges. White,
        // grey and black have nearly equal channels, so a spread above 60 marks a coloured pixel
        // as lit without fixing the colour. The strip from x = 480 starts past the picture's right
        // edge at 475.
        int black = 0, lit = 0, beside = 0;
        for (int y = top + 2; y < top + 74; ++y) {
            for (int x = 74; x < 473; ++x) {
                const QColor c = page.pixelColor(x, y);
                black += qGray(c.rgb()) < 50;
                lit += std::max({c.red(), c.green(), c.blue()}) -
                           std::min({c.red(), c.green(), c.blue()}) >
                       60;
            }
            for (int x = 480; x < 600; ++x)
                beside += qGray(page.pixel(x, y)) < 240;
        }
        EXPECT_GT(black, 500) << "row at " << top;
        EXPECT_GT(lit, 200) << "row at " << top;
        EXPECT_EQ(beside, 0) << "row at " << top;
    }
}

TEST_F(PrintingTest, ACancelledPrintChangesNothing) {
    confirm = false;
    // Compared byte for byte later, so that any write to the preferences file shows, not just a
    // new printer setup.
    const QByteArray fileBefore = readAll(prefsFile());
    const ovProgressionPtr p = progression(3);
    const QString before = p->toPlainText();
    EXPECT_FALSE(ProgressionPrinting::printProgression(p, nullptr));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_FALSE(hasSetup());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(readAll(prefsFile()), fileBefore);
    EXPECT_EQ(p->toPlainText(), before);
}

TEST_F(PrintingTest, AFailedPrintNamesTheReasonAndReportsFailure) {
    // The folder does not exist, so the printer cannot create its file although the user has
    // confirmed.
    output = path(QStringLiteral("no such folder/out.pdf"));
    const ovProgressionPtr p = progression(3);
    EXPECT_FALSE(ProgressionPrinting::printProgression(p, nullptr));
    // Has to hold before messages[0] is read. The message is also what tells a failure from a
    // cancelled print, as both return false.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(kTitle)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(output)) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(p->myChords.size(), 3);
}

// A null progression is turned away before the dialog is shown, and without a message.
TEST_F(PrintingTest, NoProgressionOpensNoDialog) {
    EXPECT_FALSE(ProgressionPrinting::printProgression(nullptr, nullptr));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintingTest, PrintingKeepsTheStoredSetupAndLeavesTheProgressionAsItWas) {
    const ovProgressionPtr p = progression(4);
    const QString before = p->toPlainText();
    const auto chordsBefore = p->myChords;

    // Absent: the default setup is added once the user has confirmed.
    ASSERT_TRUE(ProgressionPrinting::printProgression(p, nullptr));
    // This part has to come first: the first print stores the key, and from then on the setup is
    // no longer absent.
    ASSERT_TRUE(hasSetup());
    const QString defaultSetup = ovPrefsLayer::getPrefString(QStringLiteral("printerSetup"), {});
    EXPECT_TRUE(ovPageSetup::fromSetupString(defaultSetup).has_value())
        << defaultSetup.toStdString();

    // Unreadable text prints on the default paper and is never replaced.
    ovPrefsLayer::setPrefString(QStringLiteral("printerSetup"), QStringLiteral("page=oops"));
    // The first print left a file here, which would satisfy the existence check below even if the
    // second print wrote nothing.
    QFile::remove(output);
    ASSERT_TRUE(ProgressionPrinting::printProgression(p, nullptr));
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_EQ(ovPrefsLayer::getPrefString(QStringLiteral("printerSetup"), {}),
              QStringLiteral("page=oops"));

    EXPECT_EQ(p->toPlainText(), before);
    EXPECT_EQ(p->myChords, chordsBefore);
    EXPECT_TRUE(messages.isEmpty());
}
