#include "LocalFile.h"
#include "SideBySide.h"
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

QString systemError(int number) {
    return QString::fromLocal8Bit(std::strerror(number));
}

LocalFileContents failed(const QString& why, bool notRegular = false) {
    LocalFileContents result;
    result.error = why;
    result.notRegular = notRegular;
    return result;
}

QString tooLarge(qint64 maxBytes) {
    constexpr qint64 mebibyte = 1024 * 1024;
    if (maxBytes >= mebibyte)
        return QStringLiteral("it is larger than %1 MiB").arg(maxBytes / mebibyte);
    return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
}

// A file compiled into the program (":/..."): held in memory, never anything but a file.
LocalFileContents readResource(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    if (file.size() > maxBytes)
        return failed(tooLarge(maxBytes));
    LocalFileContents result;
    result.bytes = file.readAll();
    return result;
}

// Reads the first `size` bytes of a long file into `out` in parts side by side (filling fresh
// memory costs more than the copy, and parts share it out): how many bytes were read, 0 for a
// short file or when a part came short (the file changed; it is then read in one go).
qsizetype readLongFileInParts(int fd, char* out, qsizetype size) {
    constexpr qsizetype kLongFile = qsizetype(8) << 20;
    if (size < kLongFile)
        return 0;
    const int parts = partsForLongJob();
    std::vector<char> complete(std::size_t(parts), 0);
    const qsizetype step = size / parts + 1;
    sideBySide(parts, [&](int k) {
        const qsizetype from = step * k;
        const qsizetype to = std::min(size, from + step);
        qsizetype at = from;
        while (at < to) {
            const ssize_t n = ::pread(fd, out + at, size_t(to - at), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
        }
        complete[std::size_t(k)] = at >= to ? 1 : 0;
    });
    for (const char whole : complete)
        if (!whole)
            return 0;
    return size;
}

} // namespace

QString whyNotAFile(unsigned mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISLNK(mode))
        return QStringLiteral("it is a symbolic link, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is not a regular file");
}

LocalFileContents readRegularFile(const QString& path, qint64 maxBytes) {
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes);
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    // Looked at before opening: opening a device may already do something.
    if (::stat(name.constData(), &before) != 0)
        return failed(systemError(errno));
    if (!S_ISREG(before.st_mode))
        return failed(whyNotAFile(before.st_mode), true);
    // Non-blocking: should the path become a pipe after the look, the open still returns.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(systemError(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int number = errno;
        ::close(fd);
        return failed(systemError(number));
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return failed(whyNotAFile(opened.st_mode), true);
    }
    if (opened.st_size > maxBytes) {
        ::close(fd);
        return failed(tooLarge(maxBytes));
    }
    QByteArray bytes;
    bytes.resize(qsizetype(opened.st_size) + 1);
    qsizetype filled = readLongFileInParts(fd, bytes.data(), qsizetype(opened.st_size));
    if (filled > 0 && ::lseek(fd, off_t(filled), SEEK_SET) != off_t(filled))
        filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            // The file grew while it was read.
            if (filled > maxBytes)
                break;
            bytes.resize(std::min<qint64>(qint64(filled) * 2 + 4096, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int number = errno;
            ::close(fd);
            return failed(systemError(number));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    if (filled > maxBytes)
        return failed(tooLarge(maxBytes));
    bytes.truncate(filled);
    LocalFileContents result;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace platform
