// The desktop entry and the MIME type installed with the program, checked by the desktop's
// own validators.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks what the desktop sees of the program at three stages: the entry and MIME package in the
// source tree, the tree that cmake installs, and a prefix after the install and uninstall scripts
// have run. Each external tool goes through run(), whose exit code and text the tests then judge.
// All output lands in temporary folders that vanish with the test, so the tests share no state and
// can run in any order. The last two need a finished build in ORVELLA_BINARY_DIR.
const QString desktopDir = QStringLiteral(ORVELLA_SOURCE_DIR "/resources/desktop");

// Returns what the tool printed, for use in failure messages, and hands its exit code back through
// exitCode. A tool that crashed gives -1, which no expectation here accepts.
QString run(const QString& tool, const QStringList& args, int* exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    // The exit code and the complete output exist only once the process has ended, so this wait
    // comes before both are read.
    p.waitForFinished(20000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

TEST(DesktopFiles, DesktopEntryValidatesAndOpensProgressionDocuments) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is missing (Debian package desktop-file-utils)";
    int code = 0;
    const QString output = run(validator, {desktopDir + "/org.orvella.Orvella.desktop"}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();
    // The validator can print warnings and hints and still exit with 0, so silence is demanded as
    // well.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
}

TEST(DesktopFiles, MimeTypeDeclaresTheOvprogGlob) {
    const QString updater = QStandardPaths::findExecutable("update-mime-database");
    if (updater.isEmpty())
        GTEST_SKIP() << "update-mime-database is missing (Debian package shared-mime-info)";
    QTemporaryDir mime;
    // update-mime-database reads its sources from a folder named packages, and QFile::copy creates
    // no folders, so this one has to exist first.
    ASSERT_TRUE(QDir().mkpath(mime.filePath("packages")));
    ASSERT_TRUE(QFile::copy(desktopDir + "/org.orvella.Orvella.xml",
                            mime.filePath("packages/org.orvella.Orvella.xml")));
    int code = 0;
    const QString output = run(updater, {"-V", mime.path()}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();
    QFile globs(mime.filePath("globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly)) << output.toStdString();
    // A globs2 line reads weight:type:glob, for example
    // 50:application/x-orvella-progression:*.ovprog. Searching from the type onwards leaves the
    // weight free to change.
    EXPECT_TRUE(globs.readAll().contains("application/x-orvella-progression:*.ovprog"));
}

// Installed as a user would, into a prefix of its own: every file the desktop needs is there and
// the desktop's validators accept them.
TEST(DesktopFiles, TheInstalledTreeIsCompleteAndValid) {
    const QString cmake = QStandardPaths::findExecutable("cmake");
    const QString desktopValidator = QStandardPaths::findExecutable("desktop-file-validate");
    const QString appstream = QStandardPaths::findExecutable("appstreamcli");
    const QString mimeUpdater = QStandardPaths::findExecutable("update-mime-database");
    if (cmake.isEmpty() || desktopValidator.isEmpty() || appstream.isEmpty() ||
        mimeUpdater.isEmpty())
        GTEST_SKIP() << "needs cmake, desktop-file-validate, appstreamcli and update-mime-database "
                        "(Debian packages cmake, desktop-file-utils, appstream, shared-mime-info)";
    QTemporaryDir prefix;
    int code = 0;
    QString output =
        run(cmake, {"--install", ORVELLA_BINARY_DIR, "--prefix", prefix.path()}, &code);
    // Everything below reads the installed prefix, so a failed installation ends the test here.
    ASSERT_EQ(code, 0) << output.toStdString();

    const QDir root(prefix.path());
    // The installed program goes without the debug information the build tree's copy has.
    output = run("readelf", {"--section-headers", "--wide", root.filePath("bin/orvella")}, &code);
    ASSERT_EQ(code, 0) << output.toStdString();
    // Shows that readelf really listed the sections; without it, empty output would pass the check
    // for missing debug sections.
    EXPECT_TRUE(output.contains(".text"));
    EXPECT_FALSE(output.contains(".debug_")) << output.toStdString();
    const QString entry = root.filePath("share/applications/org.orvella.Orvella.desktop");
    const QString metainfo = root.filePath("share/metainfo/org.orvella.Orvella.metainfo.xml");
    for (const QString& file : {root.filePath("bin/orvella"), entry, metainfo,
                                root.filePath("share/mime/packages/org.orvella.Orvella.xml")})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // Both %1 markers take the same number, so 16 gives the folder 16x16.
        const QString icon = root.filePath(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/org.orvella.Orvella.png").arg(size));
        // An image that is missing or cannot be decoded loads as a null QImage of size 0x0, so
        // this one comparison covers absence, damage and wrong dimensions.
        EXPECT_EQ(QImage(icon).size(), QSize(size, size)) << icon.toStdString();
    }

    output = run(desktopValidator, {entry}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    // With --no-net the result does not depend on a connection. Only the exit code is judged, as
    // the tool also reports when all is well.
    output = run(appstream, {"validate", "--no-net", metainfo}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();

    // Each MIME type the desktop entry declares is defined by the installed MIME package, with
    // every extension the import takes.
    output = run(mimeUpdater, {root.filePath("share/mime")}, &code);
    // globs2 is generated by this run, so it must succeed before the file is opened.
    ASSERT_EQ(code, 0) << output.toStdString();
    QFile globs(root.filePath("share/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString known = QString::fromUtf8(globs.readAll());
    QFile desktop(entry);
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    QStringList declared;
    for (const QString& line : QString::fromUtf8(desktop.readAll()).split('\n'))
        if (line.startsWith("MimeType="))
            declared = line.mid(9).split(';', Qt::SkipEmptyParts);
    // MimeType= is 9 characters long, hence mid(9), and the empty part after a closing semicolon
    // is dropped: "a;b;" gives a and b. The comparison is exact, so adding or reordering types in
    // the entry means changing this list too.
    EXPECT_EQ(declared, QStringList({"application/x-orvella-progression", "text/x-chordpro"}));
    for (const QString& type : declared)
        EXPECT_TRUE(known.contains(type + ":*.")) << type.toStdString();
    for (const char* ext : {"*.cho", "*.crd", "*.chopro", "*.chordpro", "*.pro"})
        EXPECT_TRUE(known.contains(QStringLiteral("text/x-chordpro:") + ext)) << ext;
    EXPECT_TRUE(known.contains("application/x-orvella-progression:*.ovprog"));
}

// Every file and folder under `root`, relative to it, in order.
QStringList entriesUnder(const QString& root) {
    QStringList entries;
    // Hidden and System bring in dot files and broken links, which leftovers could otherwise hide
    // behind.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, and the lists are compared element by element.
    entries.sort();
    return entries;
}

// What scripts/install puts in place, installed twice over, scripts/uninstall takes away again,
// with the caches the install refreshed and the folders it made, but nothing that was there before.
TEST(DesktopFiles, UninstallTakesAwayExactlyWhatTheInstallPutInPlace) {
    const QString scripts = QStringLiteral(ORVELLA_SOURCE_DIR "/scripts/");
    const struct {
        const char* name;
        QStringList before; // folders end in "/"
    } cases[] = {
        {"a prefix the install makes", {}},
        {"a prefix with folders and files of its own",
         {"bin/", "share/icons/hicolor/", "share/applications/notes.txt", "share/mime/packages/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        // A folder inside the temporary one that does not exist yet, so the first case shows
        // whether the scripts create and remove the prefix itself.
        const QString prefix = top.filePath("prefix");
        for (const QString& entry : c.before) {
            const QString path = prefix + '/' + entry;
            if (entry.endsWith('/')) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                // Opening a file for writing does not create its parent folders. For
                // share/applications/notes.txt this makes share/applications first.
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        // Taken before the first installation. It records names only, so a changed file content
        // would not show in the comparison below.
        const QStringList kept = entriesUnder(prefix);
        int code = 0;
        // The second round installs over the first, so files already in place from round one must
        // still count as the program's own and not as the user's.
        for (int i = 0; i < 2; ++i) {
            const QString output =
                run(scripts + "install-tree", {ORVELLA_BINARY_DIR, prefix}, &code);
            ASSERT_EQ(code, 0) << output.toStdString();
        }
        EXPECT_TRUE(QFileInfo(prefix + "/bin/orvella").isExecutable());
        EXPECT_TRUE(QFileInfo(prefix + "/share/orvella/install_manifest.txt").isFile());
        const QString output = run(scripts + "uninstall", {prefix}, &code);
        ASSERT_EQ(code, 0) << output.toStdString();
        // With nothing there before, the prefix itself has to go. Otherwise the listing must equal
        // the earlier one, which catches leftovers and lost entries alike.
        if (c.before.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(prefix)) << entriesUnder(prefix).join(' ').toStdString();
        else
            EXPECT_EQ(entriesUnder(prefix), kept);
        // The run has to tell the user something, and it sets code for the next check, so the two
        // lines must stay in this order.
        EXPECT_NE(run(scripts + "uninstall", {prefix}, &code), QString());
        EXPECT_EQ(code, 1) << "a second uninstall finds nothing to remove";
    }
}

} // namespace
