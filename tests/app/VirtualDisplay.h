#pragma once
// A virtual X display for running the built program as a user would, and xdotool to find its
// windows and press and type into them. There is no window manager: a window's frame is the
// window itself.
#include "ProgramRun.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// A virtual X server on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        // -noreset: by default the server resets when its last client leaves, and each xdotool
        // call is a client; a program connecting during such a reset is turned away.
        server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24",
                                              "-nolisten", "tcp", "-noreset"});
        if (!server.waitForStarted(10000))
            return;
        bool ok = false;
        const int number = announcedLine(server).toInt(&ok);
        if (ok)
            name = QStringLiteral(":%1").arg(number);
    }
    ~VirtualDisplay() {
        // Ended as a server likes to be, so that it takes its lock file and socket along; a
        // killed one leaves them for the next server that picks the same number.
        server.terminate();
        if (!server.waitForFinished(10000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool isValid() const { return !name.isEmpty(); }

    // The program's environment for this display. It has no sound output on any machine, so
    // that the message saying so comes in every run (see answerTheSoundMessage).
    QProcessEnvironment environment(const ProgramFolders& folders) const {
        QProcessEnvironment env = folders.environment(false);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", name);
        env.insert("PULSE_SERVER", "unix:/nonexistent/orvella-test/native");
        env.insert("ALSA_CONFIG_PATH", "/dev/null");
        return env;
    }

    // Waits for the message that the program has no sound output and answers it. It comes once
    // the sound set has loaded, which on a busy machine can be well after the first window; a
    // test that went on before it could meet it in the middle of what it does, covering the
    // window it clicks or standing in for the message it waits for.
    bool answerTheSoundMessage() const {
        if (!waitFor([&] { return !visibleWindows(QStringLiteral("^Message$")).isEmpty(); }, 90000))
            return false;
        return waitFor(
            [&] {
                dismissMessages();
                return waitFor(
                    [&] { return visibleWindows(QStringLiteral("^Message$")).isEmpty(); }, 500);
            },
            20000);
    }

    QString xdotool(const QStringList& args) const {
        return QString::fromUtf8(run(QStringLiteral("xdotool"), args));
    }

    struct WindowBox {
        QString id;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The program's mapped windows, or those with this title, with their frames.
    QList<WindowBox> visibleWindows(const QString& byName = {}) const {
        const QStringList ids =
            xdotool(byName.isEmpty()
                        ? QStringList{"search", "--onlyvisible", "--classname", "orvella"}
                        : QStringList{"search", "--onlyvisible", "--name", byName})
                .split('\n', Qt::SkipEmptyParts);
        QList<WindowBox> boxes;
        for (const QString& id : ids) {
            const QString shell = xdotool({"getwindowgeometry", "--shell", id});
            WindowBox box{id};
            const auto field = [&](const char* name) {
                const auto m =
                    QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(name)).match(shell);
                return m.hasMatch() ? m.captured(1).toInt() : 0;
            };
            box.x = field("X");
            box.y = field("Y");
            box.width = field("WIDTH");
            box.height = field("HEIGHT");
            boxes << box;
        }
        return boxes;
    }

    // Clicks a point of a window's content, which is contentHeight high below its menu bar.
    void clickInContent(const WindowBox& w, int contentHeight, int x, int y) const {
        const int contentTop = w.y + w.height - contentHeight;
        xdotool(
            {"mousemove", QString::number(w.x + x), QString::number(contentTop + y), "click", "1"});
    }

    // Presses the OK button of every message sheet shown.
    void dismissMessages() const {
        for (const WindowBox& sheet : visibleWindows(QStringLiteral("^Message$")))
            clickInContent(sheet, sheet.height, 279, sheet.height - 31);
    }

    // What a part of a window shows (x, y from its top left corner), as RGB bytes: the same
    // bytes for the same picture. Taken again until two takes agree, so that a window still
    // being painted is not taken halfway.
    QByteArray pixels(const WindowBox& w, int x, int y, int width, int height) const {
        const QStringList args{
            "-window", w.id,
            "-crop",   QStringLiteral("%1x%2+%3+%4").arg(width).arg(height).arg(x).arg(y),
            "-depth",  "8",
            "rgb:-"};
        QByteArray last;
        for (int take = 0; take < 20; ++take) {
            QByteArray now = run(QStringLiteral("import"), args);
            if (!now.isEmpty() && now == last)
                return now;
            last = std::move(now);
            QTest::qWait(100);
        }
        return {};
    }

    QString name;

private:
    // Runs a tool against this display; what it printed.
    QByteArray run(const QString& tool, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }

    QProcess server;
};
