#pragma once
// Work every start needs and that can run beside the start instead of on the GUI thread:
// reading the desktop's font configuration while the application object is made, then Qt's
// font list and the fallbacks of the application font while the first window is built, which
// the first text drawn would otherwise wait for.
namespace StartupWarmUp {

// Called first thing, before the application object.
void begin();
// Called as soon as the application object exists: Qt's font database can be filled from then
// on. A start that never makes one leaves that part out.
void applicationMade();
// Called before the application object goes: waits for the font list if it is still being made.
void finish();

} // namespace StartupWarmUp
