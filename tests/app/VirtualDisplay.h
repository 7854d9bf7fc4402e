#pragma once
// A virtual X display for running the built program as a user would, and xdotool to find its
// windows and press and type into them. There is no window manager: a window's frame is the
// window itself.
#include "ProgramRun.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// A virtual X server on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        server.start(QStringLiteral("Xvfb"),
                     {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(10000))
            return;
        QByteArray out;
        waitFor([&] {
            out += server.readAllStandardOutput();
            return out.contains('\n') || server.state() == QProcess::NotRunning;
        });
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            name = QStringLiteral(":%1").arg(number);
    }
    ~VirtualDisplay() {
        server.kill();
        server.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool isValid() const { return !name.isEmpty(); }

    // The program's environment for this display.
    QProcessEnvironment environment(const ProgramFolders& folders) const {
        QProcessEnvironment env = folders.environment(false);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", name);
        return env;
    }

    QString xdotool(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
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

    QString name;

private:
    QProcess server;
};
