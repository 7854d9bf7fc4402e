#pragma once
// Runs independent parts of one job at the same time and waits for all of them.
#include <functional>

namespace platform {

// Calls work(0) .. work(count - 1), each part but the first on a thread of its own and the
// first on the calling thread, and returns when all have returned. A part whose thread cannot
// be started runs on the calling thread instead. `work` must not throw.
void sideBySide(int count, const std::function<void(int)>& work);

// How many parts a long job is cut into: the processors there are, at most `most`.
int partsForLongJob(int most = 8);

} // namespace platform
