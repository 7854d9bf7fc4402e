#pragma once
// What the version check reads out of one answer: the result code (as Finished gives it), the
// newest version and its release notes, found by plain text search in the body.
#include <QByteArray>
#include <QString>

struct MacPADVersionDocument {
    int code = 0;
    // Lower case, entities decoded; empty when the body names no version.
    QString newVersion;
    QString releaseNotes;

    // currentVersion: lower case, as the check keeps it.
    static MacPADVersionDocument read(int httpStatus, const QByteArray& content,
                                      const QString& currentVersion);
};
