/*
 * Checks what the program does with the outcome of an update check: which result codes stamp the
 * date, how the stamp is written, and what the reminder window shows and opens. No server takes
 * part; result codes, versions and notes are handed directly to ovGlobalToolbox. The UpdateCheck
 * tests that store a date share the lastUpdateCheck preference and remove it when done. Reminder
 * windows are dismissed through their buttons, and the deferred delete events are then delivered
 * by hand so that guarded pointers can show the windows are gone.
 */
#include "MacPADVersionCheckSocket.h"
#include "OrvellaConfig.h"
#include "ReleaseNotesExcerpt.h"
#include "ovGlobalToolbox_update.h"
#include "ovPrefsLayer.h"
#include "plst_DateProperty.h"
#include "plst_PropertyList.h"
#include "support/LocalZone.h"
#include "updateReminder.h"
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Catches the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name through the meta-object, so it has to remain a slot
    // called "open" that takes one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// The automatic check's answer stamps the date only when the server answered with a version: a
// check that failed must not read as one in the Updates pane.
TEST(UpdateCheck, OnlyACheckThatGotAVersionIsStamped) {
    auto prefs = ovPrefsLayer::preferences();
    ASSERT_TRUE(prefs);
    // Code 0 is the one that stands for an answer with a version; the other four must leave no
    // date behind.
    const struct Case {
        int code;
        bool stamped;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false}};
    MacPADVersionCheckSocket socket;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Without this the stamp from code 0 would still be there when code 1 is tried, and the
        // key's presence would prove nothing.
        prefs->Remove(QStringLiteral("lastUpdateCheck"));
        ovGlobalToolbox::versionSocket_Finished(socket, c.code);
        ASSERT_EQ(prefs->HasKey(QStringLiteral("lastUpdateCheck")), c.stamped);
        if (!c.stamped)
            continue;
        // The cast fails if the value was stored as anything but a date property, such as text.
        auto stamp = std::dynamic_pointer_cast<plst_DateProperty>(
            prefs->GetItem(QStringLiteral("lastUpdateCheck")));
        ASSERT_TRUE(stamp);
        ASSERT_TRUE(stamp->GetValue());
        // The stamp is taken from the clock during the call, so it is compared with a few seconds
        // of slack in either direction.
        EXPECT_LE(std::abs(stamp->GetValue()->toQDateTime().secsTo(QDateTime::currentDateTime())),
                  5);
    }
    prefs->Remove(QStringLiteral("lastUpdateCheck"));
}

// The stamp goes into the preference file as the moment of the check in UTC, also where the
// local clock is an hour or two ahead.
TEST(UpdateCheck, TheStampIsWrittenInUniversalTime) {
    // Berlin is one or two hours ahead of UTC, so local time written as if it were universal would
    // be 3600 or 7200 seconds off, far beyond the 5 allowed below.
    LocalZone berlin("Europe/Berlin");
    auto prefs = ovPrefsLayer::preferences();
    ASSERT_TRUE(prefs);
    MacPADVersionCheckSocket socket;
    ovGlobalToolbox::versionSocket_Finished(socket, 0);
    auto stamp = std::dynamic_pointer_cast<plst_DateProperty>(
        prefs->GetItem(QStringLiteral("lastUpdateCheck")));
    ASSERT_TRUE(stamp);
    const QString written = stamp->xmlText();
    // With ISODate, Qt reads a trailing Z as UTC and a text without a zone as local time. The time
    // spec checked below therefore shows whether the file names the zone.
    const QDateTime when = QDateTime::fromString(written, Qt::ISODate);
    ASSERT_TRUE(when.isValid()) << written.toStdString();
    EXPECT_EQ(when.timeSpec(), Qt::UTC) << written.toStdString();
    EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTimeUtc())), 5) << written.toStdString();
    prefs->Remove(QStringLiteral("lastUpdateCheck"));
}

TEST(UpdateCheck, CurrentVersionHasThreeNumericParts) {
    // Built from the same three macros as the program's version, so parts 2, 0 and 1 must read
    // "2.0.1", with the zero kept.
    EXPECT_EQ(ovGlobalToolbox::currentVersionText(), QStringLiteral("%1.%2.%3")
                                                         .arg(ORVELLA_VERSION_MAJOR)
                                                         .arg(ORVELLA_VERSION_MINOR)
                                                         .arg(ORVELLA_VERSION_BUG));
}

TEST(UpdateReminder, ShowsTheVersionAndPlainNotesAndEachCallOpensItsOwn) {
    // The notes contain tags and an ampersand on purpose: they have to come out as the same
    // characters, neither rendered as markup nor escaped.
    updateReminder* first = ovGlobalToolbox::showUpdateWindow(
        QStringLiteral("2.0b1"), QStringLiteral("<b>bold</b> & <a href='x'>link</a>"));
    EXPECT_EQ(first->thetext->text(),
              "You should update to version 2.0b1 to keep your software up-to-date. You can "
              "turn this automatic checking off in the preferences.");
    EXPECT_EQ(first->thetext->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->rnotesdisp->toPlainText(), "<b>bold</b> & <a href='x'>link</a>");
    EXPECT_TRUE(first->rnotesdisp->isReadOnly());
    EXPECT_EQ(first->theheader->text(), "A new version of Orvella is available");
    EXPECT_EQ(first->PushButton1->text(), "Download");
    EXPECT_EQ(first->PushButton2->text(), "Ignore");
    EXPECT_EQ(first->Width(), 393);
    EXPECT_EQ(first->Height(), 295);
    EXPECT_TRUE(first->windowTitle().isEmpty());
    // The headline and the sentence fit the boxes they were laid out for, nothing cut off.
    for (QLabel* label : {first->theheader, first->thetext}) {
        // Measures the text wrapped at the label's own width, with 10000 pixels of height so that
        // the measuring itself cuts nothing. Too many lines show up as excess height, a word
        // longer than the line as excess width.
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
        EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
    }

    updateReminder* second = ovGlobalToolbox::showUpdateWindow(QStringLiteral("2.0"), QString());
    EXPECT_NE(first, second);
    EXPECT_EQ(second->rnotesdisp->toPlainText(), QString());
    // Both windows are open at once; the pointers are taken before the buttons are pressed, so
    // they can tell that each window destroyed itself.
    QPointer<updateReminder> a(first), b(second);
    first->PushButton2_Action();
    second->PushButton2_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
}

// Notes may be anything up to the answer's body cap. Of notes no line breaker can break up, the
// reminder shows the start, cut between characters, and one line saying how much was left out.
TEST(UpdateReminder, NotesWithoutBreakPointsAreShownBoundedWithALineSayingTheRestWasLeftOut) {
    const struct {
        const char* what;
        QString notes;
    } cases[] = {
        {"a million letters without a space", QString(1000000, u'x')},
        {"one letter under 450,000 combining accents",
         QLatin1Char('a') + QString(450000, QChar(0x0301))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<updateReminder> w =
            ovGlobalToolbox::showUpdateWindow(QStringLiteral("2.0"), c.notes);
        // Lets the window lay out and paint the text, the step where an unbreakable line of this
        // size would be costly.
        QCoreApplication::processEvents();
        const QString shown = w->rnotesdisp->toPlainText();
        // Neither of the notes contains a line break, so the last one in the box separates the
        // excerpt from the sentence about the rest.
        const qsizetype line = shown.lastIndexOf(u'\n');
        ASSERT_GT(line, 0) << "no line of its own after the notes";
        const QString kept = shown.left(line);
        EXPECT_TRUE(c.notes.startsWith(kept));
        EXPECT_LE(kept.size(), ReleaseNotesExcerpt::kShownLength);
        // The count is what was left out, not the total: if 1,000 of the million letters were
        // kept, the line would have to say 999,000, grouped as the locale does it.
        EXPECT_EQ(shown.mid(line + 1),
                  QStringLiteral("The rest of the release notes (%1 characters) was left out.")
                      .arg(QLocale().toString(c.notes.size() - kept.size())));
        w->PushButton2_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
}

TEST(UpdateReminder, DownloadOpensOurOwnPageAndCloses) {
    UrlCatcher catcher;
    const QUrl page(QStringLiteral(ORVELLA_PRODUCT_PAGE_URL));
    // Takes over the page's scheme for the whole process, so no real browser starts. The handler
    // is removed again before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(page.scheme(), &catcher, "open");
    // The notes name an address of their own; the button must still open the page built into the
    // program.
    QPointer<updateReminder> w = ovGlobalToolbox::showUpdateWindow(
        QStringLiteral("9.9"), QStringLiteral("productPageURL http://evil.example/"));
    w->PushButton1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDesktopServices::unsetUrlHandler(page.scheme());
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), page);
    EXPECT_TRUE(w.isNull());
}

} // namespace

#include "updateReminder_test.moc"
