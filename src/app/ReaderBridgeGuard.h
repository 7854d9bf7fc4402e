#pragma once
// Stands between screen readers and the platform's accessibility bridge, once the bridge is on
// the accessibility bus: every question goes through ReaderQuestions first, so that one the
// bridge cannot take gets an error instead of ending or freezing the program, and one it
// answers wrongly or never gets its answer here.
namespace ReaderBridgeGuard {

// Watches for the bridge to come up (now or whenever a reader turns accessibility on); once a
// run is enough.
void install();

// Puts the guard in front of the bridge where the bridge is on the bus and not yet guarded;
// whether the bridge is guarded now.
bool guardNow();

} // namespace ReaderBridgeGuard
