#pragma once
// Runs the built program as a child process in its own config and runtime folders, on the
// offscreen platform and, unless a session bus is wanted, with no bus to reach.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

inline QString programPath() {
    return QStringLiteral(ORVELLA_BINARY_DIR "/src/app/orvella");
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(25);
    }
    return true;
}

// The line a server just started prints to say where it is (its address, its display number),
// trimmed; empty if it ends or says nothing in time.
inline QByteArray announcedLine(QProcess& server) {
    QByteArray out;
    waitFor([&] {
        out += server.readAllStandardOutput();
        return out.contains('\n') || server.state() == QProcess::NotRunning;
    });
    return out.trimmed();
}

// Asks the program to quit as the desktop does, with SIGTERM; whether it then ended by itself,
// with exit code 0, in time.
inline bool quitsOnSigterm(QProcess& program, int timeoutMs = 15000) {
    ::kill(pid_t(program.processId()), SIGTERM);
    return program.waitForFinished(timeoutMs) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

class ProgramFolders {
public:
    ProgramFolders() { QDir().mkpath(configDir()); }
    bool isValid() const { return root.isValid(); }
    QString configDir() const { return root.filePath("config"); }
    // QTemporaryDir is made with mode 0700, as a runtime folder must be.
    QString runtimeDir() const { return root.path(); }
    QString prefsFile() const { return QDir(configDir()).filePath("org.orvella.Orvella.plist"); }
    QString socketFile() const { return QDir(runtimeDir()).filePath("org.orvella.Orvella.socket"); }
    QString prefsText() const {
        QFile f(prefsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void writePrefs(const QByteArray& text) const {
        QFile f(prefsFile());
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    QString filePath(const QString& name) const { return root.filePath(name); }

    QProcessEnvironment environment(bool withSessionBus) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", configDir());
        env.insert("XDG_RUNTIME_DIR", runtimeDir());
        // Under the sanitizers the program is checked for memory errors; what Qt still holds
        // when a program ends (windows left open at quit) is no leak of ours.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        if (!withSessionBus)
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
        return env;
    }

private:
    QTemporaryDir root;
};

class ProgramRun {
public:
    ProgramRun(const ProgramFolders& folders, const QStringList& args = {},
               bool withSessionBus = false) {
        process.setProcessEnvironment(folders.environment(withSessionBus));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(programPath(), args);
    }
    ~ProgramRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool started() { return process.waitForStarted(10000); }
    bool running() const { return process.state() == QProcess::Running; }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
    // Waits for the end; true when it ended by itself with that exit code.
    bool finishedWith(int code, int timeoutMs = 15000) {
        if (!waitFor([this] { return process.state() == QProcess::NotRunning; }, timeoutMs))
            return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == code;
    }

    QProcess process;
};
