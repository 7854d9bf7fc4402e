#pragma once
// Tests that need a session bus of their own: the outer test starts this test program again
// under dbus-run-session with a marker in its environment, running only the inner tests of the
// filter, and passes when they all passed. Inner tests skip unless the marker is set.
#include "ProgramRun.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

inline void runInnerTestsUnderOwnSessionBus(const char* marker, const QString& filter,
                                            int timeoutMs) {
    const QString runner = QStandardPaths::findExecutable("dbus-run-session");
    if (runner.isEmpty())
        GTEST_SKIP() << "dbus-run-session is missing (Debian package dbus)";
    if (!QFileInfo::exists(programPath()))
        GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(marker), "1");
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(runner,
                {"--", QCoreApplication::applicationFilePath(), "--gtest_filter=" + filter});
    ASSERT_TRUE(inner.waitForFinished(timeoutMs));
    const QString output = QString::fromUtf8(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ]")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  FAILED  ]")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}
