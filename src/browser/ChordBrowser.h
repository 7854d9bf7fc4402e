#pragma once
// What the application shell calls to run the chord browser. At start-up it calls install()
// once, fills in BrowserHooks::registry(), and then reaches the browser through these.
#include "ovChord.h"

namespace ChordBrowser {

// Installs the chord picture painter of the chord model (printing draws through it).
void install();
// Opens the browser (or brings it to the front).
void open();
// Makes the chord the browser's chord and shows the browser; plays nothing.
void showChord(const ovChordPtr& chord);
// Plays the browser's chord as the Play button would without Option, but without silencing.
void playCurrentChord();
// Puts a picture of the browser's keyboard on the clipboard.
void copyKeyboard();
// Random Chord: steps the root and type popups up by those numbers of rows.
void randomChord(int rootSteps, int typeSteps);

} // namespace ChordBrowser
