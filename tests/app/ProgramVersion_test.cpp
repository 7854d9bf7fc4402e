// Every place that names the program and its version, against the one version the build has.
#include "App.h"
#include "OrvellaConfig.h"
#include "ProgramRun.h"
#include "WelcomeFixture.h"
#include "WelcomeHooks.h"
#include "WelcomeLink.h"
#include "about2.h"
#include "ipodPages.h"
#include "ovGlobalToolbox_update.h"
#include "ovProgressionManager.h"
#include "plst_PropertyList.h"
#include "welcomeWindow.h"
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <functional>

namespace {

const QString kVersion = QStringLiteral(ORVELLA_VERSION);

// Returns the text from the first `open` to the next `close`. In "<software>X</software>" the
// start is 10 and the closing tag is at 11, which gives "X". A missing `open` gives a marker
// naming it, so the failed comparison says what was not found; a missing `close` gives the rest of
// the text.
QString between(const QString& text, const QString& open, const QString& close) {
    const qsizetype from = text.indexOf(open);
    if (from < 0)
        return QStringLiteral("(no %1)").arg(open);
    const qsizetype start = from + open.size();
    return text.mid(start, text.indexOf(close, start) - start);
}

// Runs the real program in folders of its own and reads its standard output only. The line break
// at the end is kept, which is why the expected text has one too.
QString versionOption() {
    QProcess process;
    ProgramFolders folders;
    process.setProcessEnvironment(folders.environment(false));
    process.start(programPath(), {QStringLiteral("--version")});
    if (!process.waitForFinished(15000))
        return QStringLiteral("(did not finish)");
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The newest release the desktop's software centre lists for the program.
QString metainfoRelease() {
    QFile f(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/desktop/org.orvella.Orvella.metainfo.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(unreadable)");
    // The first match in the file is the one that counts, so the newest release has to be listed
    // first. Without a match the capture is empty and the row fails.
    static const QRegularExpression release(QStringLiteral("<release version=\"([^\"]*)\""));
    return release.match(QString::fromUtf8(f.readAll())).captured(1);
}

using ProgramVersion = WelcomeFixture;

} // namespace

TEST_F(ProgramVersion, EveryPlaceShowsTheOneVersion) {
    // Checked before the rows because the about page is built from separate numbers while its
    // expected text is the joined string. Were the two to differ, the rows would fail for a reason
    // that is not theirs.
    ASSERT_EQ(kVersion, QStringLiteral("%1.%2.%3")
                            .arg(ORVELLA_VERSION_MAJOR)
                            .arg(ORVELLA_VERSION_MINOR)
                            .arg(ORVELLA_VERSION_BUG));
    WelcomeLink::install();
    const ovProgression song(QStringLiteral("Song"), QStringLiteral("Me"), 120);
    // Each place is a function and not a ready text, so a window or document is made only when its
    // row's turn comes. The rows that use `song` hold it by reference, so it has to outlive them.
    struct Row {
        const char* place;
        std::function<QString()> shown;
        QString expected;
    } rows[] = {
        {"orvella --version", versionOption, "Orvella " + kVersion + "\n"},
        {"the welcome window", [] { return welcomeWindow::instance()->StaticText1->text(); },
         "Welcome to Orvella " + kVersion + "!"},
        {"the about window",
         [] {
             about2* box = about2::instance();
             box->show();
             return box->versdis->text();
         },
         "Version " + kVersion + " (0)"},
        {"a MusicXML score's software",
         [&] { return between(song.toMusicXML(), "<software>", "</software>"); },
         "Orvella " + kVersion + " for Linux"},
        {"a native document's versionMadeFrom",
         [&] {
             // The document is parsed and its key looked up, so the layout of the written file
             // does not matter.
             return plst_PropertyList::fromUtf8(ovProgressionManager::nativeDocument(song))
                 .GetItemAsString(QStringLiteral("versionMadeFrom"));
         },
         kVersion},
        {"the update check", [] { return ovGlobalToolbox::currentVersionText(); }, kVersion},
        {"the note pages' about page",
         [] {
             // Only the piece up to the next line break is compared, so the current date passed in
             // has no effect on the result.
             return between(ipodPages::aboutPage(App::MajorVersion, App::MinorVersion,
                                                 App::BugVersion, QDateTime::currentDateTime(),
                                                 QLocale::c(), false),
                            "Version:<br>", "<br>");
         },
         kVersion},
        {"the application's version", [] { return App::versionString(); }, kVersion},
        {"the software centre's newest release", metainfoRelease, kVersion},
    };
    // EXPECT, not ASSERT, so one wrong place does not hide the others. The conversion to
    // std::string makes the texts readable in a failure.
    for (const Row& r : rows)
        EXPECT_EQ(r.shown().toStdString(), r.expected.toStdString()) << r.place;
}
