#pragma once
// Work every start needs and that can run beside the start instead of on the GUI thread:
// reading the desktop's font configuration while the application object is made, then Qt's
// font list and the fallbacks of the application font while the first window is built, which
// the first text drawn would otherwise wait for. And work the start needs, but not before its
// first window is on screen, held until then.
#include <QObject>
#include <functional>
#include <vector>

namespace StartupWarmUp {

// Called first thing, before the application object.
void begin();
// Called as soon as the application object exists: Qt's font database can be filled from then
// on. A start that never makes one leaves that part out.
void applicationMade();
// Called before the application object goes: waits for the font list if it is still being made.
void finish();

// Holds work until a widget of a shown window has painted (the first picture is then on its way
// to the display), then runs it on the GUI thread from the event loop, in the order given; work
// given after that is queued at once. When nothing has painted waitMs after the gate was made
// (a window shown where nobody sees it), the work runs all the same.
class FirstPaintGate : public QObject {
public:
    explicit FirstPaintGate(int waitMs, QObject* parent = nullptr);
    void then(std::function<void()> work);
    bool isOpen() const { return opened; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();

    std::vector<std::function<void()>> held;
    bool opening = false;
    bool opened = false;
};

// The start's gate: work given here runs once the first window of the run has painted, or two
// seconds after the first work was given.
void afterFirstPaint(std::function<void()> work);

} // namespace StartupWarmUp
