// Reading outside files: only regular files, never waiting on what stands at the path.
#include "platform/LocalFile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A failed ASSERT returns only from this helper: it marks the test failed, but the caller runs on.
// The file is flushed and closed when `file` goes out of scope, so the bytes are on disk before
// anything reads them.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(LocalFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString at = dir.filePath(QStringLiteral("x"));
    // Stays -1 until the socket case runs. The descriptor outlives that case's lambda and is
    // closed after the loop.
    int socketFd = -1;
    const struct {
        const char* what;
        std::function<void()> make;
        std::optional<QByteArray> bytes;
        const char* reason;
        bool notRegular;
    } cases[] = {
        {"file", [&] { write(at, "<plist/>"); }, QByteArray("<plist/>"), "", false},
        {"empty file", [&] { write(at, ""); }, QByteArray(""), "", false},
        {"file of exactly the limit", [&] { write(at, QByteArray(64, 'a')); }, QByteArray(64, 'a'),
         "", false},
        {"link to a file",
         [&] {
             // The target gets a name of its own and the link takes the tested path, so the read
             // succeeds only if links are followed.
             write(at + ".real", "abc");
             QFile::link(at + ".real", at);
         },
         QByteArray("abc"), "", false},
        {"too large", [&] { write(at, QByteArray(65, 'a')); }, std::nullopt, "larger than 64 bytes",
         false},
        {"missing", [] {}, std::nullopt, "No such file", false},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(qPrintable(at), 0600), 0); }, std::nullopt,
         "named pipe", true},
        {"link to a pipe",
         [&] {
             // What the link leads to decides: the link itself is expected to be reported as a
             // named pipe.
             ASSERT_EQ(::mkfifo(qPrintable(at + ".pipe"), 0600), 0);
             QFile::link(at + ".pipe", at);
         },
         std::nullopt, "named pipe", true},
        {"folder", [&] { QDir().mkdir(at); }, std::nullopt, "folder", true},
        {"endless device", [&] { QFile::link(QStringLiteral("/dev/zero"), at); }, std::nullopt,
         "device", true},
        {"socket",
         [&] {
             socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address starts zeroed and at most one byte less than the field is copied, so
             // the path stays terminated. The bind below is what puts the socket at the path.
             std::strncpy(address.sun_path, qPrintable(at), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         },
         std::nullopt, "socket", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one path, so what the last one left must go first; otherwise mkfifo or
        // bind would fail on a name already taken. The folder goes too, hence the mkpath. Links
        // are removed without touching their targets.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        c.make();
        // The limit is inclusive: 64 bytes are read and 65 are refused.
        const platform::LocalFileContents got = platform::readRegularFile(at, 64);
        EXPECT_EQ(got.bytes, c.bytes);
        EXPECT_TRUE(got.error.contains(QLatin1String(c.reason))) << qPrintable(got.error);
        // There is an error text exactly when there are no bytes. An empty file therefore has to
        // give an empty array, not a missing one.
        EXPECT_EQ(got.error.isEmpty(), c.bytes.has_value());
        // Tells the wrong kind of thing apart from other failures: a missing or too large file
        // leaves it false.
        EXPECT_EQ(got.notRegular, c.notRegular);
    }
    ::close(socketFd);
}

TEST(LocalFile, LongFilesAreReadWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString at = dir.filePath(QStringLiteral("long"));
    // Long enough to be read in parts; every byte says where it is, so a part put in the wrong
    // place or read short shows.
    for (const qsizetype size : {qsizetype(9) << 20, (qsizetype(24) << 20) + 7}) {
        // The sizes are 9 MiB and 24 MiB plus 7 bytes, the second so that the length is no round
        // number. The array may start uninitialized because the loop sets each byte.
        QByteArray bytes(size, Qt::Uninitialized);
        // i * 7 alone would repeat every 256 bytes, hiding parts swapped at such distances. Adding
        // i / 4093 shifts the pattern as it goes: byte 4093 is 236 where it would have been 235.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 4093) & 0xFF);
        write(at, bytes);
        const platform::LocalFileContents got = platform::readRegularFile(at, size);
        ASSERT_TRUE(got.bytes.has_value()) << qPrintable(got.error);
        EXPECT_TRUE(*got.bytes == bytes) << size;
        // One byte over the limit refuses the file outright instead of returning a shortened text.
        EXPECT_FALSE(platform::readRegularFile(at, size - 1).bytes.has_value()) << size;
    }
}

} // namespace
