#pragma once
// How the program names itself wherever it shows or writes its name and version: the command
// line, the welcome and about windows, exported scores and documents, the update check. The
// version is the one CMake's project(VERSION) gives the build, so no place can drift from it.
#include "OrvellaConfig.h"
#include <QString>

namespace platform {

inline QString programName() {
    return QStringLiteral("Orvella");
}

// "major.minor.bug", as documents and the update check carry it.
inline QString programVersion() {
    return QStringLiteral(ORVELLA_VERSION);
}

// "Orvella 1.0.0".
inline QString programTitle() {
    return programName() + QLatin1Char(' ') + programVersion();
}

// The program as an exported file names the software that wrote it.
inline QString programForPlatform() {
    return programTitle() + QStringLiteral(" for Linux");
}

} // namespace platform
