/*
 * Sets up a divider bar on first use and turns framework events into its open, drag, paint and
 * close steps. Measurements along the axis of movement go through nearEdge, extent and thickness,
 * which use left and width for a vertical bar and top and height otherwise, so isVertical must be
 * settled before them. A press records the mouse and bar positions, drags pass distances to
 * moveDistance, and the release ends the drag. Event handling runs inside
 * FrameworkServices::atEventBoundary.
 */
#include "SmartSplitter.h"
#include "CanvasSmartSplitterDebugger.h"
#include "FrameworkServices.h"
#include "RectControl.h"
#include "SplitterGreys.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The two sets below are filled by position, so the order of these members matters.
struct GreySet {
    double light, lightDisabled, medium, mediumDisabled, dark, darkDisabled;
};
constexpr GreySet kNormalGreys{0.75, 0.87, 0.62, 0.82, 0.55, 0.7};
constexpr GreySet kDarkGreys{0.58, 0.63, 0.5, 0.55, 0.42, 0.5};

// Large dimple brightness in percent, row by row, -1 where no pixel is drawn.
constexpr int kDimple[25] = {-1, 49, 9,  48, -1,  48,  2,  22, 29, 56, 11, 37, 64,
                             75, 65, 57, 64, 100, 100, 83, -1, 75, 96, 84, -1};
// Same layout as kDimple, with the same four corners left out.
constexpr int kDimpleDisabled[25] = {-1, 62, 42, 62, -1, 61, 38, 48, 51, 65, 44, 57, 71,
                                     76, 72, 67, 70, 88, 89, 80, -1, 77, 87, 81, -1};

} // namespace

SmartSplitter::SmartSplitter(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

SmartSplitter::~SmartSplitter() = default;

QWidget* SmartSplitter::windowArea() const {
    return RectControl::windowOf(this);
}

int SmartSplitter::windowExtent() const {
    const QWidget* w = windowArea();
    if (!w)
        return 0;
    return isVertical ? w->width() : w->height();
}

int SmartSplitter::thickness() const {
    return isVertical ? RectControl::Width(this) : RectControl::Height(this);
}

int SmartSplitter::nearEdge(const QWidget* c) const {
    return isVertical ? RectControl::Left(c) : RectControl::Top(c);
}

int SmartSplitter::extent(const QWidget* c) const {
    return isVertical ? RectControl::Width(c) : RectControl::Height(c);
}

void SmartSplitter::setNearEdge(QWidget* c, int v) {
    if (isVertical)
        RectControl::setLeft(c, v);
    else
        RectControl::setTop(c, v);
}

void SmartSplitter::setExtent(QWidget* c, int v) {
    if (isVertical)
        RectControl::setWidth(c, v);
    else
        RectControl::setHeight(c, v);
}

int SmartSplitter::position() {
    // Until initialization isVertical is false, and a tall bar would report its top instead of its
    // left.
    initializeSmartSplitter();
    return nearEdge(this);
}

double SmartSplitter::proportion() {
    initializeSmartSplitter();
    return proportionValue;
}

void SmartSplitter::fillColours() {
    const GreySet& g = backgroundDark ? kDarkGreys : kNormalGreys;
    colorLight = SplitterGreys::grey(g.light);
    colorLightDisabled = SplitterGreys::grey(g.lightDisabled);
    colorMedium = SplitterGreys::grey(g.medium);
    colorMediumDisabled = SplitterGreys::grey(g.mediumDisabled);
    colorDark = SplitterGreys::grey(g.dark);
    colorDarkDisabled = SplitterGreys::grey(g.darkDisabled);
}

void SmartSplitter::fillDimpleTables() {
    const double f = backgroundDark ? 1.0 : 1.1;
    // k = 7 lands in row 2, column 2 and reads kDimple[6] = 2, stored as 0.02, or 0.022 with the
    // factor 1.1. That factor lifts 100 to 1.1, above 1. A -1 stays negative, so it can still be
    // told from a brightness.
    for (int k = 1; k <= 25; ++k) {
        const int row = (k - 1) / 5 + 1;
        const int column = (k - 1) % 5 + 1;
        dimplePixelValue[column][row] = kDimple[k - 1] / 100.0 * f;
        dimplePixelValueDisabled[column][row] = kDimpleDisabled[k - 1] / 100.0 * f;
    }
}

void SmartSplitter::initializeSmartSplitter() {
    // The second flag stops re-entry: a slot of Open that calls position() would otherwise start
    // the setup again. Such a call goes on with the values set so far.
    if (initializedSmartSplitter || initializingSmartSplitter)
        return;
    initializingSmartSplitter = true;
    // A bar 8 wide and 400 high is vertical; a square one counts as horizontal.
    isVertical = RectControl::Width(this) < RectControl::Height(this);
    // Zero stands for "not set". This is recorded before the defaults below replace the zeros.
    maxLimitPropSet = MaxLimit != 0;
    minLimitPropSet = MinLimit != 0;
    maxLimitOffsetPropSet = MaxLimitOffset != 0;
    minLimitOffsetPropSet = MinLimitOffset != 0;
    if (Debug)
        setDebug(true);
    // The swap has to come before the first position and extent are read, since both follow
    // isVertical.
    if (SwapOrientation)
        isVertical = !isVertical;
    positionAtOpen = nearEdge(this);
    windowSizeAtOpen = windowExtent();
    windowSizeLast = windowSizeAtOpen;
    showWarningsDialogs = false;
    MaxLimitOffset = std::max(0, MaxLimitOffset);
    MinLimitOffset = std::max(0, MinLimitOffset);
    atMaxLimit = false;
    atMinLimit = false;
    doNotAttachEmbeddedControls = false;
    if (!minLimitPropSet)
        MinLimit = 9999;
    // On a tab panel the bar keeps the normal greys even within a metal frame. Both fillColours
    // and fillDimpleTables read this flag, so it is set before them.
    backgroundDark =
        RectControl::hasMetalFrame(this) &&
        RectControl::kindOf(RectControl::parentControl(this)) != RectControl::Kind::TabPanel;
    fillColours();
    assignCursor();
    // Puts the bar's far edge on the window's: an extent of 600 and a thickness of 8 give 592.
    if (!maxLimitPropSet)
        MaxLimit = windowExtent() - thickness();
    setHandleType(HandleType);
    fillDimpleTables();
    unAttachAllControls();
    watchWindow();
    // Raised after the old attachments are cleared, so what a slot attaches stays. Nearby controls
    // are attached automatically only if the slots attached none.
    Q_EMIT Open();
    if (attachedControl.isEmpty())
        attachNearbyControls();
    assignLimits();
    // With a range from 100 to 500, a bar at 200 has the proportion 0.25.
    const double range = double(proportionMax) - double(proportionMin);
    // A zero range has no meaningful fraction; the bar then counts as at its start.
    proportionValue = range != 0.0 ? (nearEdge(this) - double(proportionMin)) / range : 0.0;
    proportionAtOpen = proportionValue;
    initializedSmartSplitter = true;
    initializingSmartSplitter = false;
}

void SmartSplitter::watchWindow() {
    QWidget* top = window();
    // A bar that is its own window has no other window to watch, and a window already watched
    // needs no second filter.
    if (top == this || top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

// Close only sets a flag; the work waits for the Hide that follows, so a plain hide detaches
// nothing. A Show clears the flag left by a Close that did not end in hiding.
bool SmartSplitter::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_watchedWindow) {
        // The framework's Close comes once the window has accepted closing and goes away.
        if (e->type() == QEvent::Close)
            m_windowClosing = true;
        else if (e->type() == QEvent::Show)
            m_windowClosing = false;
        else if (e->type() == QEvent::Hide && m_windowClosing) {
            // Cleared first, so a later plain hide is not taken for another close.
            m_windowClosing = false;
            FrameworkServices::atEventBoundary("SmartSplitter.Close", [&] { handleClose(); });
        }
    }
    return QWidget::eventFilter(watched, e);
}

void SmartSplitter::handleOpen() {
    initializeSmartSplitter();
}

void SmartSplitter::handleClose() {
    // The attachments and the debug canvas are gone by the time slots of Close run.
    unAttachAllControls();
    debugCanvas = nullptr;
    Q_EMIT Close();
}

bool SmartSplitter::handleMouseDown(int x, int y) {
    // A concealed bar refuses the press, which keeps mouseDownTriggered unset, so the moves and
    // the release that follow are ignored too.
    if (conceal)
        return false;
    assignLimits();
    mouseDownTriggered = true;
    mouseDownX = x;
    mouseDownY = y;
    positionAtMouseDown = nearEdge(this);
    refreshDebugCanvas(true);
    Q_EMIT MouseDown(x, y);
    return true;
}

void SmartSplitter::handleMouseDrag(int x, int y) {
    // Coordinates are relative to the bar, which moves along, so this is the step still to go and
    // not the whole way since the press: pressed at 3, a drag at 10 asks for 7 more.
    const int distance = isVertical ? x - mouseDownX : y - mouseDownY;
    moveDistance(distance, false);
    if (debugCanvas)
        debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    Q_EMIT MouseDrag(x, y);
}

void SmartSplitter::handleMouseUp(int x, int y) {
    if (DisableLiveDrag) {
        // Here the whole way since the press counts: from 200 to 260 the attached controls are
        // adjusted once, by 60.
        const int distance = nearEdge(this) - positionAtMouseDown;
        adjustAttachedControls(distance, false);
        Q_EMIT Moved(distance);
    }
    mouseDownTriggered = false;
    if (DisableLiveDrag) {
        if (QWidget* w = windowArea())
            w->update();
    }
    refreshDebugCanvas(true);
    Q_EMIT MouseUp(x, y);
}

void SmartSplitter::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Runs at every show, but after the first one initialization returns at once.
    FrameworkServices::atEventBoundary("SmartSplitter.Open", [&] { handleOpen(); });
}

void SmartSplitter::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    FrameworkServices::atEventBoundary("SmartSplitter.MouseEnter", [&] {
        assignCursor();
        Q_EMIT MouseEnter();
    });
}

void SmartSplitter::mousePressEvent(QMouseEvent* e) {
    // Stays false for other buttons and for a refused press, so the event goes on to the parent.
    bool accepted = false;
    if (e->button() == Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        FrameworkServices::atEventBoundary("SmartSplitter.MouseDown",
                                           [&] { accepted = handleMouseDown(p.x(), p.y()); });
    }
    e->setAccepted(accepted);
}

void SmartSplitter::mouseMoveEvent(QMouseEvent* e) {
    // Without an accepted press, moves with the button held are not drags of this bar.
    if (!mouseDownTriggered || !(e->buttons() & Qt::LeftButton)) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    FrameworkServices::atEventBoundary("SmartSplitter.MouseDrag",
                                       [&] { handleMouseDrag(p.x(), p.y()); });
}

void SmartSplitter::mouseReleaseEvent(QMouseEvent* e) {
    if (!mouseDownTriggered || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    FrameworkServices::atEventBoundary("SmartSplitter.MouseUp",
                                       [&] { handleMouseUp(p.x(), p.y()); });
}

void SmartSplitter::paintEvent(QPaintEvent*) {
    QPainter g(this);
    FrameworkServices::atEventBoundary("SmartSplitter.Paint", [&] {
        drawHandle(g);
        // Slots draw over the finished handle with the same painter, which is valid only during
        // the signal.
        Q_EMIT Paint(&g);
    });
}
