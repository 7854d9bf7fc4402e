#pragma once
// Work every start needs and that can run beside the window's construction instead of before
// it: reading the desktop's font configuration and font list, which the first text drawn would
// otherwise wait for on the GUI thread. Called first thing, before the application object.
namespace StartupWarmUp {

void begin();

} // namespace StartupWarmUp
