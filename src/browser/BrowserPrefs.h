#pragma once
// The look preferences the browser draws with. A stored value of the wrong kind or out of range
// gives the default, so a hand-edited preference file never breaks drawing.
namespace BrowserPrefs {

// "keycolor": 0 red, 1 orange, 2 yellow, 3 green, 4 blue (default), 5 purple, 7 graphite.
int keyColor();
// "keysize": 0 small, 1 medium (default), 2 large.
int keySize();
// "opacity": percent, 10..100 (default 100); less would leave the main window out of sight.
int opacity();

} // namespace BrowserPrefs
