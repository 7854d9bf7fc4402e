#pragma once
// Where the General MIDI SoundFonts are and which to try first.
#include <QStringList>

namespace SoundFontFinder {
// The folders searched for SoundFonts, in order.
QStringList folders();
// The SoundFonts to try from the given folders: the GM sets Debian ships first (FluidR3, then
// TimGM6mb, then the system default), then any other .sf2 by name; a file reached under two
// names (the system default is usually a link) once, under its best one.
QStringList find(const QStringList& folders);
} // namespace SoundFontFinder
