// The command line as a user meets it in a terminal: help and version answer without a display
// and without a running copy taking them; an unknown option is an error.
#include "ProgramRun.h"
#include <gtest/gtest.h>

namespace {

struct Answer {
    int status = -1;
    QString out, err;
};

// Runs the program with no display to open a window on: any window would end it with an error.
Answer runWithoutDisplay(const ProgramFolders& folders, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = folders.environment(false);
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(programPath(), args);
    Answer answer;
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return answer;
    }
    answer.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    answer.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    answer.err = QString::fromLocal8Bit(process.readAllStandardError());
    return answer;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(programPath()))
            GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    }
    ProgramFolders folders;
};

TEST_F(CommandLineTest, AnswersAndExitCodes) {
    struct Row {
        QStringList args;
        int status;
        const char* out; // expected within stdout
        const char* err; // expected within stderr ("" for nothing at all)
    } rows[] = {
        {{"--help"}, 0, "Usage: orvella [options] [documents...]", ""},
        {{"-h"}, 0, "--version", ""},
        {{"--version"}, 0, "Orvella 1.0.0\n", ""},
        {{"-v"}, 0, "Orvella 1.0.0\n", ""},
        {{"song.ovprog", "--version"}, 0, "Orvella 1.0.0\n", ""},
        // Qt's own options are the application's, not unknown ones.
        {{"-platform", "offscreen", "--version"}, 0, "Orvella 1.0.0\n", ""},
        {{"--bogus"}, 2, "", "Unknown option 'bogus'"},
        {{"-x", "song.ovprog"}, 2, "", "Try 'orvella --help'"},
    };
    for (const Row& r : rows) {
        const Answer a = runWithoutDisplay(folders, r.args);
        const std::string what = r.args.join(' ').toStdString();
        EXPECT_EQ(a.status, r.status) << what << "\n" << a.err.toStdString();
        EXPECT_TRUE(a.out.contains(QString::fromUtf8(r.out))) << what << "\n"
                                                              << a.out.toStdString();
        if (*r.err)
            EXPECT_TRUE(a.err.contains(QString::fromUtf8(r.err))) << what << "\n"
                                                                  << a.err.toStdString();
        else
            EXPECT_TRUE(a.err.isEmpty()) << what << "\n" << a.err.toStdString();
    }
    // Nothing was started: no preference file, no lock or socket for a later launch to find.
    EXPECT_FALSE(QFileInfo::exists(folders.prefsFile()));
    EXPECT_FALSE(QFileInfo::exists(folders.socketFile()));
}

TEST_F(CommandLineTest, HelpIsAnsweredEvenWhileACopyRuns) {
    ProgramRun running(folders);
    ASSERT_TRUE(running.started());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(folders.socketFile()); }));
    const Answer a = runWithoutDisplay(folders, {"--help"});
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(a.out.startsWith("Usage: orvella")) << a.out.toStdString();
    EXPECT_TRUE(running.running());
}

} // namespace
