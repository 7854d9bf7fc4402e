#include "StartupWarmUp.h"
#include <fontconfig/fontconfig.h>
#include <thread>

namespace StartupWarmUp {

void begin() {
    // Fontconfig keeps one current configuration per process and makes it safely from any
    // thread; Qt's font database then finds it ready. Detached: it never outlives the process's
    // need for it, and nothing waits for it.
    std::thread([] { FcInit(); }).detach();
}

} // namespace StartupWarmUp
