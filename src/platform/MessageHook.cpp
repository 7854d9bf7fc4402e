/*
 * Messages go to one process-wide handler slot; while it is empty, they go to the debug log.
 */
#include "MessageHook.h"
#include "Log.h"

namespace platform {

namespace {
MessageBoxHandler& handlerSlot() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    // Moving leaves the slot unspecified until the next line fills it.
    MessageBoxHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

void showMessageBox(const QString& message) {
    if (handlerSlot())
        handlerSlot()(message);
    else
        debugLog(QStringLiteral("message box: ") + message);
}

} // namespace platform
