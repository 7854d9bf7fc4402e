#pragma once
// Folders a test makes under names that need not be UTF-8, removed with everything in them when
// the test ends, however it ends: a temporary folder cannot remove an entry whose name it cannot
// spell, and would leave them behind.
#include <QByteArray>
#include <QByteArrayList>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

class ByteNamedFolders {
public:
    ByteNamedFolders() = default;
    ByteNamedFolders(const ByteNamedFolders&) = delete;
    ByteNamedFolders& operator=(const ByteNamedFolders&) = delete;
    ~ByteNamedFolders() {
        for (const QByteArray& path : m_made)
            nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // Makes the folder at path; whether it was made.
    bool make(const QByteArray& path) {
        if (::mkdir(path.constData(), 0755) != 0)
            return false;
        m_made << path;
        return true;
    }

private:
    static int removeEntry(const char* path, const struct stat*, int, FTW*) {
        ::remove(path);
        return 0;
    }
    QByteArrayList m_made;
};
