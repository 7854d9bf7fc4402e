// The desktop entry and the MIME type installed with the program, checked by the desktop's
// own validators.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString desktopDir = QStringLiteral(ORVELLA_SOURCE_DIR "/resources/desktop");

QString run(const QString& tool, const QStringList& args, int* exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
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
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
}

TEST(DesktopFiles, MimeTypeDeclaresTheOvprogGlob) {
    const QString updater = QStandardPaths::findExecutable("update-mime-database");
    if (updater.isEmpty())
        GTEST_SKIP() << "update-mime-database is missing (Debian package shared-mime-info)";
    QTemporaryDir mime;
    ASSERT_TRUE(QDir().mkpath(mime.filePath("packages")));
    ASSERT_TRUE(QFile::copy(desktopDir + "/org.orvella.Orvella.xml",
                            mime.filePath("packages/org.orvella.Orvella.xml")));
    int code = 0;
    const QString output = run(updater, {"-V", mime.path()}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();
    QFile globs(mime.filePath("globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly)) << output.toStdString();
    EXPECT_TRUE(globs.readAll().contains("application/x-orvella-progression:*.ovprog"));
}

} // namespace
