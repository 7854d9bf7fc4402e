#pragma once
// The preference file of a musician who keeps many progressions, as the program writes it.
#include <QByteArray>

namespace benchData {

// A preference file past the first run holding `count` progressions of 16 chords each (the
// example ii-V-I's chords over again), in the program's own writing.
QByteArray prefsWithProgressions(int count);

} // namespace benchData
