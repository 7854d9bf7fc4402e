// Reports of misuse by the program that places the bar, and the debug overlay's hooks.
#include "CanvasSmartSplitterDebugger.h"
#include "RectControl.h"
#include "SmartSplitter.h"
#include "platform/MessageHook.h"

// Reports wrong calls in message boxes and links the bar to the overlay that shows its limits. The
// setters for single controls end in the first warning when their control has no entry;
// setPosition and setProportion ask the second check whether to go on at all. Both stay quiet
// unless showWarningsDialogs is set. setDebug finds the overlay in the window and keeps it in
// debugCanvas, which refreshDebugCanvas then uses and which may be null.
void SmartSplitter::warningForControlNotAttached(const QWidget* c, const QString& methodName) {
    if (!showWarningsDialogs)
        return;
    if (!c) {
        platform::showMessageBox(QStringLiteral("The control passed to the SmartSplitter '") +
                                 objectName() + QStringLiteral("' method '") + methodName +
                                 QStringLiteral("' is NIL.\n\nDon't go calling this method "
                                                "with nonexistent controls!"));
        return;
    }
    platform::showMessageBox(QStringLiteral("The control '") + c->objectName() +
                             QStringLiteral("' passed to the SmartSplitter '") + objectName() +
                             QStringLiteral("' method '") + methodName +
                             QStringLiteral("' has not been attached.\n\nControl must be "
                                            "attached BEFORE calling this method."));
}

// True tells the caller to stop. The answer is the same with the dialogs switched off; just the
// message is left out.
bool SmartSplitter::warningIfNonAttached(const QString& methodName) {
    if (!attachedControl.isEmpty())
        return false;
    if (showWarningsDialogs)
        platform::showMessageBox(QStringLiteral("SmartSplitter '") + objectName() +
                                 QStringLiteral("' method '") + methodName +
                                 QStringLiteral("' WARNING:\n\nAll controls should be attached "
                                                "BEFORE calling this method.   Call will be "
                                                "ignored."));
    return true;
}

void SmartSplitter::setDebug(bool b) {
    initializeSmartSplitter();
    Debug = b;
    if (!b) {
        // The overlay is told and refreshed before the pointer is dropped, because
        // refreshDebugCanvas does nothing without it.
        if (debugCanvas) {
            debugCanvas->debug = false;
            refreshDebugCanvas(true);
        }
        debugCanvas = nullptr;
    } else {
        for (QWidget* c : RectControl::controls(windowArea())) {
            if (auto* overlay = qobject_cast<CanvasSmartSplitterDebugger*>(c)) {
                debugCanvas = overlay;
                overlay->debug = true;
                break;
            }
        }
        // This message does not depend on showWarningsDialogs. Debug goes back to false, so
        // moveDistance does not act as if an overlay were there.
        if (!debugCanvas) {
            platform::showMessageBox(QStringLiteral("SmartSplitter '") + objectName() +
                                     QStringLiteral("' needs a CanvasSmartSplitterDebugger to "
                                                    "be present in the window for debug mode "
                                                    "to work."));
            Debug = false;
        }
    }
    refreshDebugCanvas(true);
}

// With b true the overlay is cleared before the bar is marked. behave passes false, since
// adjustAttachedControls has just marked the controls on it.
void SmartSplitter::refreshDebugCanvas(bool b) {
    if (!debugCanvas)
        return;
    if (b)
        debugCanvas->clearP();
    debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    debugCanvas->update();
}
