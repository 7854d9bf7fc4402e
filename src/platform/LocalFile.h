#pragma once
// Reading files that come from outside the program (the preference file, documents handed over
// or chosen by the user). Only a regular file is read: a named pipe, a device, a socket or a
// folder in its place is refused at once with a reason, and opening never waits for a writer,
// so nothing a user or another program puts at a path can stall the event loop.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

struct LocalFileContents {
    // The whole file, or nothing when it could not be read.
    std::optional<QByteArray> bytes;
    // Why it could not be read, for a message ("it is a named pipe, not a file").
    QString error;
    // The path names something that is not a regular file (the file itself is not readable
    // as such, as opposed to a failure to open or read it).
    bool notRegular = false;
};

// Reads the regular file at path (a symbolic link is followed) if it holds at most maxBytes.
// A path starting with ":" names a file compiled into the program.
LocalFileContents readRegularFile(const QString& path, qint64 maxBytes);

// Why an entry of this st_mode is no regular file ("it is a named pipe, not a file").
QString whyNotAFile(unsigned mode);

} // namespace platform
