#pragma once
// The file operations of the iPod export, each checked: a failure comes back with the path and
// the system's reason instead of being passed over.
#include "FileOutcome.h"
#include <QString>

namespace ipodFiles {

// What a path names, without following a link at its end.
enum class Presence { Missing, Folder, Link, Other };
Presence presence(const QString& path);

// Succeeds when path is a folder (a link to one will do); otherwise creates it as a folder.
FileOutcome makeFolder(const QString& path);
// Deletes what path names: a folder with everything in it, a file, or a link (never its
// target). A path that names nothing is a success.
FileOutcome removeEntry(const QString& path);
// Writes text as UTF-8 into a new file and waits until it is on the device; an existing entry
// of that name is a failure, never overwritten.
FileOutcome writePage(const QString& path, const QString& text);

// The longest file name the folder's file system takes, in bytes (at most 255).
int nameLimit(const QString& folder);

} // namespace ipodFiles
