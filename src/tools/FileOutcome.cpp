/*
 * Records the first failure in a run of file steps and words it as a sentence; each writer tests
 * ok first, so later failures change nothing.
 */
#include "FileOutcome.h"
#include <cstring>

void FileOutcome::fail(const QString& what, const QString& where, const QString& why) {
    if (!ok)
        return;
    ok = false;
    action = what;
    path = where;
    reason = why;
}

void FileOutcome::fail(const QString& what, const QString& where, int systemError) {
    // Tested here too, or the assignment after the inner fail() would overwrite the first
    // failure's number.
    if (!ok)
        return;
    fail(what, where, QString::fromLocal8Bit(std::strerror(systemError)));
    error = systemError;
}

void FileOutcome::add(const FileOutcome& other) {
    if (!other.ok && ok) {
        fail(other.action, other.path, other.reason);
        error = other.error;
    }
}

QString FileOutcome::describe() const {
    if (ok)
        return {};
    return QStringLiteral("Could not %1 “%2”: %3.").arg(action, path, reason);
}
