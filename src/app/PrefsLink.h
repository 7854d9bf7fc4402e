#pragma once
// Ties the shell to the preferences window: the Preferences command opens it, and the window
// reaches MIDI input, the update check and the update reminder through the shell.
namespace PrefsLink {
void install();
}
