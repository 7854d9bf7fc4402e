#include "Log.h"
#include <QLoggingCategory>
#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<bool> enabled{false};
// Debug messages of this category are off unless a logging rule turns them on. Qt reads the
// rule "orvella.debug=true" as the debug messages of the category "orvella".
Q_LOGGING_CATEGORY(debugCategory, "orvella", QtInfoMsg)
} // namespace

void setDebugLogEnabled(bool on) {
    enabled = on;
}
bool debugLogEnabled() {
    return enabled || debugCategory().isDebugEnabled();
}

void debugLog(const QString& line) {
    if (debugLogEnabled())
        std::fprintf(stderr, "orvella: %s\n", line.toUtf8().constData());
}

void warningLog(const QString& line) {
    std::fprintf(stderr, "orvella: warning: %s\n", line.toUtf8().constData());
}

} // namespace platform
