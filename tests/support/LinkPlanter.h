#pragma once
// A second user racing a program that writes a folder tree: a thread that keeps putting
// symbolic links to a target in place of the named folders, and a way to see whether anything
// reached the target.
#include "support/FolderTree.h"
#include <QFile>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class LinkPlanter {
public:
    // folders: the paths to put links at; target: where the links point.
    LinkPlanter(const QStringList& folders, const QString& target)
        : m_thread([this, folders, target] { plant(folders, target); }) {}
    ~LinkPlanter() {
        m_stop = true;
        m_thread.join();
    }
    LinkPlanter(const LinkPlanter&) = delete;
    LinkPlanter& operator=(const LinkPlanter&) = delete;

    long planted() const { return m_planted.load(); }

    // Every entry below folder, sorted: "name/" for a real folder, "name -> target" for a link,
    // "name = bytes" for a small file and "name (N bytes)" for a larger one, so that a page
    // written there shows at once.
    static QStringList snapshot(const QString& folder) {
        return describeTree(folder, [](const QString& rel, const QFileInfo& info) {
            if (info.isSymLink())
                return rel + " -> " + info.symLinkTarget();
            if (info.isDir())
                return rel + '/';
            QFile f(info.filePath());
            const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>";
            return b.size() > 40 ? rel + QStringLiteral(" (%1 bytes)").arg(b.size())
                                 : rel + " = " + QString::fromUtf8(b);
        });
    }

private:
    void plant(const QStringList& folders, const QString& target) {
        QList<QByteArray> names;
        for (const QString& f : folders)
            names << QFile::encodeName(f);
        const QByteArray to = QFile::encodeName(target);
        for (long pass = 0; !m_stop.load(); ++pass) {
            // Now quick, now slow, so that the links land at every step of the writing.
            std::this_thread::sleep_for(std::chrono::microseconds(pass % 11 * 150));
            for (const QByteArray& name : names) {
                struct stat st {};
                if (lstat(name.constData(), &st) == 0) {
                    // Only an empty folder can go: one that has just been made.
                    if (!S_ISDIR(st.st_mode) || rmdir(name.constData()) != 0)
                        continue;
                } else if (pass % 50 != 0) {
                    // Now and then a link is there before the folder is made.
                    continue;
                }
                if (symlink(to.constData(), name.constData()) == 0)
                    ++m_planted;
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_planted{0};
    std::thread m_thread;
};
