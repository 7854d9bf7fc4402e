#pragma once
// The iPod export window on the offscreen platform: temporary folders stand in for mounted
// volumes, messages are recorded instead of shown, the browser plays into a silent player and
// the about page's clock is fixed.
#include "FrameworkServices.h"
#include "MainWindow.h"
#include "VirtualClock.h"
#include "ipod.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include "ovProgression.h"
#include "ovProgressionManager.h"
#include "support/FolderTree.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

// The window's messages as MessageRecorder keeps them; a failure's own description follows the
// two "Failed" texts.
namespace ipodMessages {
inline const QString installed = QStringLiteral(
    "Installation Sucessful | Orvella for iPod has been installed on the iPod you chose. If you "
    "wish, you may now eject the volume and try it out.");
inline const QString installFailed = QStringLiteral(
    "Installation Failed | Orvella for iPod could not be installed on the iPod you chose. ");
inline const QString removed = QStringLiteral("Uninstallation Sucessful | The Orvella for iPod "
                                              "files have sucessfully been removed from your "
                                              "iPod.");
inline const QString removalFailed = QStringLiteral("Uninstallation Failed | The Orvella for iPod "
                                                    "files could not all be removed from your "
                                                    "iPod. ");
inline const QString notInstalled = QStringLiteral("Not installed | Orvella for iPod is not "
                                                   "installed to begin with on the volume you "
                                                   "selected.");
inline const QString playerGone = QStringLiteral(
    "iPod Not Found | The iPod you chose is no longer connected, so nothing was written to it. "
    "Connect it again, then close and reopen this window to choose it.");
} // namespace ipodMessages

class ListedVolumes : public ipodVolumeSource {
public:
    QList<ipodVolume> mountedVolumes() const override { return volumes; }
    QList<ipodVolume> volumes;
};

// Messages as "headline | body".
class MessageRecorder : public FrameworkServices {
public:
    QWidget* miniMsgBox(const QString& headline, const QString& body, QWidget*) override {
        messages << headline + QStringLiteral(" | ") + body;
        return nullptr;
    }
    void unhandledException(std::exception_ptr, const char*) override { ++unhandled; }
    QStringList messages;
    int unhandled = 0;
};

class IpodTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ovPrefsLayer::preferences()->Clear();
        ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), false);
        services = std::make_shared<MessageRecorder>();
        FrameworkServices::install(services);
        MainWindow::setPlayerFactory(
            [this] { return std::make_unique<ovNotePlayer>(nullptr, &playerClock); });
        volumes = std::make_shared<ListedVolumes>();
        ipod::setVolumeSource(volumes);
        ipod::setVolumeStore({});
        ipod::iPodToGenerate().clear();
        ipod::setClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC); },
                       QLocale::c());
        ovProgressionManager::Progressions.clear();
    }

    void TearDown() override {
        if (ipod* w = ipod::existing())
            w->close();
        if (MainWindow* b = MainWindow::existing())
            b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindow::setPlayerFactory(nullptr);
        ipod::setVolumeSource(nullptr);
        ipod::setClock({}, QLocale::system());
        ovProgressionManager::Progressions.clear();
        FrameworkServices::install(nullptr);
    }

    // A folder standing in for a mounted volume, listed under name; with a player's
    // "iPod_Control" folder unless told otherwise.
    QString addVolume(const QString& name, bool player = true) {
        const QString path = root.path() + QStringLiteral("/mnt/") + name;
        QDir().mkpath(player ? path + QStringLiteral("/iPod_Control") : path);
        listVolume(path, name);
        return path;
    }
    // Lists the folder at path as a volume named name, mounted on the file system it is on.
    void listVolume(const QString& path, const QString& name) {
        volumes->volumes << ipodVolume{QFile::encodeName(path), name, QStringLiteral("vfat"),
                                       QStringLiteral("/dev/sdz1"), mountOf(path)};
    }
    static HeldFolder::Mount mountOf(const QString& path) {
        FileOutcome ignored;
        return HeldFolder::open(path, ignored).mount();
    }

    static ovProgressionPtr addProgression(const QString& title, const QString& composer,
                                           int tempo) {
        auto p = std::make_shared<ovProgression>(title, composer, tempo);
        ovProgressionManager::Progressions << p;
        return p;
    }

    // Opens the window and installs onto its first row.
    ipod* installOnFirst() {
        ipod* w = ipod::instance();
        w->crbutton_Action();
        return w;
    }

    // Every entry below folder: "name/" for folders, "name" for the rest, sorted.
    static QStringList entries(const QString& folder) {
        return describeTree(folder, [](const QString& rel, const QFileInfo& info) {
            return info.isDir() && !info.isSymLink() ? rel + QLatin1Char('/') : rel;
        });
    }

    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static void touch(const QString& path, const QByteArray& content = "kept") {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir root;
    std::shared_ptr<MessageRecorder> services;
    std::shared_ptr<ListedVolumes> volumes;
    VirtualClock playerClock;
};
