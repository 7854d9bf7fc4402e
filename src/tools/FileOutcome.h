#pragma once
// The outcome of a run of file operations: success, or the first one that failed with the path
// it failed on and the system's reason, so a report can say exactly what went wrong.
#include <QString>

struct FileOutcome {
    bool ok = true;
    QString action; // "create the folder", "write", "delete" ...
    QString path;
    QString reason;
    int error = 0; // the system's error number; 0 for a refusal of our own or for success

    // Keeps the first failure; later ones add nothing.
    void fail(const QString& what, const QString& where, const QString& why);
    void fail(const QString& what, const QString& where, int systemError);
    // Takes other's failure when this one has none yet.
    void add(const FileOutcome& other);

    // "Could not write “/media/pod/Notes/x.html”: No space left on device."
    QString describe() const;
};
