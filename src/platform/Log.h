#pragma once
// The diagnostic log: a few lines that help while developing. Off by default; turning it on
// never changes behaviour. It is on while setDebugLogEnabled(true) holds or while Qt's logging
// rules enable the debug messages of the category "orvella"
// (QT_LOGGING_RULES="orvella.debug=true").
#include <QString>

namespace platform {

void setDebugLogEnabled(bool on);
bool debugLogEnabled();
void debugLog(const QString& line);

// Warnings the user or packager should see (no sound device, no SoundFont) go to stderr always.
void warningLog(const QString& line);

} // namespace platform
