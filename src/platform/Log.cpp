#include "Log.h"
#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<bool> enabled{false};
}

void setDebugLogEnabled(bool on) {
    enabled = on;
}
bool debugLogEnabled() {
    return enabled;
}

void debugLog(const QString& line) {
    if (enabled)
        std::fprintf(stderr, "orvella: %s\n", line.toUtf8().constData());
}

void warningLog(const QString& line) {
    std::fprintf(stderr, "orvella: warning: %s\n", line.toUtf8().constData());
}

} // namespace platform
