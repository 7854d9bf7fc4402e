#pragma once
// Work every start needs and that can run beside the window's construction instead of before
// it: reading the desktop's font configuration, and then Qt's font list and the fallbacks of
// the application font, which the first text drawn would otherwise wait for on the GUI thread.
namespace StartupWarmUp {

// Called first thing, before the application object.
void begin();
// Called as soon as the application object exists: Qt's font database can be filled from then
// on. A start that never makes one (or takes long to) leaves that part out.
void applicationMade();
// Called before the application object goes: waits for the work still running on it.
void finish();

} // namespace StartupWarmUp
