// Time from a mouse move on a dragged divider to the window repainted, over a window whose
// divider carries 20 controls (10 on each side, stretching or moving), against Qt's own
// splitter holding the same 20 controls in layouts. Prints the median and 95th percentile per
// move of each, their ratio, and whether the median stays within one 60 Hz frame.
//
//   bench_splitter [moves]
//   bench_splitter --window TYPE [metal] [overlay]
//                              (for screenshots) a window with a vertical bar of grip TYPE
//                              between a list and a pane that a horizontal bar splits; stays
//                              open until closed
#include "BQButtonBar.h"
#include "CanvasSmartSplitterDebugger.h"
#include "EdgeLocks.h"
#include "RectControl.h"
#include "SmartSplitter.h"
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Shared by the smart window and its peer, so that both repaint the same area. The height has to
// hold kPerSide rows of 50 pixels: the last one starts at 10 + 9 * 50 = 460 and ends at 504.
constexpr int kWidth = 900;
constexpr int kHeight = 520;
constexpr int kPerSide = 10;

// Returns a control without a parent, so the caller has to place it in a window or a layout. The
// kind repeats every five indices, so any ten indices in a row give two of each kind.
QWidget* makeControl(int i) {
    switch (i % 5) {
    case 0: {
        auto* l = new QListWidget();
        for (int r = 0; r < 8; ++r)
            l->addItem(QStringLiteral("row %1").arg(r));
        return l;
    }
    case 1:
        return new QLineEdit(QStringLiteral("text"));
    case 2:
        return new QLabel(QStringLiteral("Caption:"));
    case 3:
        return new QCheckBox(QStringLiteral("Loop"));
    default:
        return new BQButtonBar();
    }
}

struct Stats {
    double median = 0, p95 = 0;
};

// Sorts its own copy, so the caller's list keeps its order. 400 times give v[200] as the median
// and v[380] as the 95th percentile; an empty list gives zeros instead of reading past the end.
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

// sendEvent delivers directly, so the target has handled the event when this returns. The global
// position is worked out at the time of sending, so it takes in how far the target has moved since
// the last event.
void send(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
    const QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Drags `handle` back and forth by `moves` steps of 3 pixels, the mouse held at the handle's
// own x + 1 plus the step; times each move until the window has repainted.
std::vector<double> dragTimes(QWidget* window, QWidget* handle, int moves) {
    std::vector<double> times;
    times.reserve(moves);
    send(handle, QEvent::MouseButtonPress, QPoint(1, 20), Qt::LeftButton);
    int dir = 3;
    int travelled = 0;
    QElapsedTimer t;
    for (int i = 0; i < moves; ++i) {
        // Turns round before a step would leave the range from -120 to 240. Starting at 0, 80
        // steps reach 240; the 81st would make 243, so dir becomes -3 and the step goes to 237.
        if (travelled + dir > 240 || travelled + dir < -120)
            dir = -dir;
        travelled += dir;
        t.start();
        // The position is local to the handle, which follows the mouse. After a move the grabbed
        // point is at x = 1 again, so 1 + dir asks for one more step, not for the distance since
        // the press.
        send(handle, QEvent::MouseMove, QPoint(1 + dir, 20), Qt::LeftButton);
        // repaint() paints at once instead of queueing an update, and processEvents() then handles
        // what the move left in the queue, such as posted layout requests. Both belong inside the
        // timed span, or deferred work would go uncounted.
        window->repaint();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    // Ends the drag, so that the next call can begin with a fresh press.
    send(handle, QEvent::MouseButtonRelease, QPoint(1, 20), Qt::NoButton);
    return times;
}

// The caller owns the returned window. bar is set to the splitter placed inside it and must not be
// used once that window is gone.
std::unique_ptr<QWidget> smartWindow(SmartSplitter*& bar, bool overlay) {
    auto w = std::make_unique<QWidget>();
    w->resize(kWidth, kHeight);
    const int barX = 300;
    for (int i = 0; i < kPerSide; ++i) {
        const int y = 10 + i * 50;
        QWidget* before = makeControl(i);
        // Fills x = 20 to 300, right up to the bar.
        EdgeLocks::place(before, w.get(), 20, y, barX - 20, 44, EdgeLocks::LockLeft);
        // Starts two kinds further on, so that a row has different controls left and right of the
        // bar. peerWindow shifts its second pane in the same way.
        QWidget* after = makeControl(i + 2);
        // Starts where the 6 pixel bar ends, at 306, and is 900 - 300 - 26 = 574 wide, which
        // leaves 20 pixels free at the right edge.
        EdgeLocks::place(after, w.get(), barX + 6, y, kWidth - barX - 26, 44,
                         EdgeLocks::LockLeft | EdgeLocks::LockRight);
    }
    bar = new SmartSplitter();
    EdgeLocks::place(bar, w.get(), barX, 0, 6, kHeight, EdgeLocks::LockTop | EdgeLocks::LockBottom);
    bar->MinLimitOffset = -1;
    bar->MaxLimitOffset = -1;
    if (overlay)
        new CanvasSmartSplitterDebugger(w.get());
    // Connected before show(), so that an Open sent while the window comes up finds its handler.
    // The lambda holds the plain window pointer because w itself is moved out to the caller. The
    // bar can't be attached to itself, and the overlay is left out because it isn't one of the 20
    // controls.
    QObject::connect(bar, &SmartSplitter::Open, [bar, w = w.get()] {
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c != bar && !qobject_cast<CanvasSmartSplitterDebugger*>(c))
                bar->attach(c);
    });
    w->show();
    if (overlay)
        bar->setDebug(true);
    return w;
}

std::unique_ptr<QWidget> peerWindow(QWidget*& handle) {
    auto w = std::make_unique<QWidget>();
    w->resize(kWidth, kHeight);
    auto* splitter = new QSplitter(Qt::Horizontal, w.get());
    splitter->setGeometry(0, 0, kWidth, kHeight);
    splitter->setHandleWidth(6);
    // Makes the panes resize during the drag. Otherwise Qt would show only a line until the
    // release, and the peer would be timed for much less work.
    splitter->setOpaqueResize(true);
    for (int side = 0; side < 2; ++side) {
        auto* pane = new QWidget();
        auto* layout = new QVBoxLayout(pane);
        for (int i = 0; i < kPerSide; ++i)
            layout->addWidget(makeControl(i + 2 * side));
        splitter->addWidget(pane);
    }
    // 300 + 594 + the 6 pixel handle fill the width of 900, so the divider starts at the same x as
    // the SmartSplitter.
    splitter->setSizes({300, kWidth - 306});
    w->show();
    // handle(1) lies between the two panes; QSplitter keeps handle(0) hidden.
    handle = splitter->handle(1);
    return w;
}

// Blocks in the event loop and returns its exit code, which main passes on as the program's own.
int showWindow(int type, bool metal, bool overlay) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(QStringLiteral("Splitter type %1").arg(type));
    w->resize(700, 450);
    RectControl::setMetalFrame(w.get(), metal);
    using namespace EdgeLocks;
    auto* left = new QListWidget();
    for (int r = 0; r < 12; ++r)
        left->addItem(QStringLiteral("Progression %1").arg(r + 1));
    place(left, w.get(), 10, 10, 240, 430, LockLeft | LockTop | LockBottom);
    // Covers x = 250 to 259: the list ends where the bar begins, and the right-hand controls that
    // touch it start at 259.
    auto* vbar = place(new SmartSplitter(), w.get(), 250, 0, 9, 450, LockTop | LockBottom);
    vbar->setObjectName(QStringLiteral("vbar"));
    auto* title = place(new QLabel(QStringLiteral("Title:")), w.get(), 268, 14, 50, 20);
    auto* edit = place(new QLineEdit(QStringLiteral("Song Title")), w.get(), 320, 12, 360, 22,
                       LockLeft | LockTop | LockRight);
    auto* top = new QListWidget();
    for (int r = 0; r < 6; ++r)
        top->addItem(QStringLiteral("C Major   %1 beats").arg(r + 1));
    place(top, w.get(), 259, 44, 431, 166, LockLeft | LockTop | LockRight);
    // Wider than it is high, so this is the horizontal bar. It fills the gap between the upper
    // list, which ends at y = 44 + 166 = 210, and the edit field, which starts at 223.
    auto* hbar = place(new SmartSplitter(), w.get(), 259, 210, 441, 13, LockLeft | LockRight);
    hbar->setObjectName(QStringLiteral("hbar"));
    auto* bottom = place(new QLineEdit(QStringLiteral("Lyrics and notes")), w.get(), 259, 223, 431,
                         187, LockLeft | LockTop | LockRight | LockBottom);
    auto* loop = place(new QCheckBox(QStringLiteral("Loop")), w.get(), 268, 418, 80, 20,
                       LockLeft | LockBottom);
    vbar->HandleType = type;
    hbar->HandleType = type;
    vbar->MinLimitOffset = 100;
    vbar->MaxLimitOffset = 200;
    vbar->StopAtMaxOffset = true;
    // The horizontal bar is attached like an ordinary control, so that it follows the vertical one
    // together with the panes above and below it.
    QObject::connect(vbar, &SmartSplitter::Open, [=] {
        for (QWidget* c :
             {static_cast<QWidget*>(left), static_cast<QWidget*>(title),
              static_cast<QWidget*>(edit), static_cast<QWidget*>(top), static_cast<QWidget*>(hbar),
              static_cast<QWidget*>(bottom), static_cast<QWidget*>(loop)})
            vbar->attach(c);
        // Comes after the loop because it changes a setting of a control that is already attached.
        // The caption has a fixed text and gains nothing from being stretched.
        vbar->setAttachedControlShouldResize(title, false);
    });
    if (overlay)
        new CanvasSmartSplitterDebugger(w.get());
    w->show();
    if (overlay)
        vbar->setDebug(true);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--window") == 0) {
        // Looks from the argument after TYPE onwards, so metal and overlay can come in either
        // order.
        const auto flag = [&](const char* name) {
            for (int i = 3; i < argc; ++i)
                if (std::strcmp(argv[i], name) == 0)
                    return true;
            return false;
        };
        return showWindow(std::atoi(argv[2]), flag("metal"), flag("overlay"));
    }
    // At least 20, so that the four rounds have 5 moves each; atoi gives 0 for text that isn't a
    // number, which also ends up as 20. The default of 400 makes rounds of 100.
    const int moves = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;

    SmartSplitter* bar = nullptr;
    auto smart = smartWindow(bar, false);
    // Lets the window come up and the Open handler attach the controls before they are counted and
    // dragged.
    QApplication::processEvents();
    std::printf("attached controls: %lld\n", static_cast<long long>(bar->attachedControl.size()));
    QWidget* handle = nullptr;
    auto peer = peerWindow(handle);
    QApplication::processEvents();

    // Alternating rounds, so that both meet the same machine load.
    std::vector<double> mine, theirs;
    for (int round = 0; round < 4; ++round) {
        auto a = dragTimes(smart.get(), bar, moves / 4);
        auto b = dragTimes(peer.get(), handle, moves / 4);
        mine.insert(mine.end(), a.begin(), a.end());
        theirs.insert(theirs.end(), b.begin(), b.end());
    }
    // The first window is destroyed here, which leaves bar dangling until smartWindow sets it to
    // the new splitter on the next line.
    smart.reset();
    auto debugged = smartWindow(bar, true);
    QApplication::processEvents();
    // Half as many moves as the other two, 200 by default, in one single drag.
    const std::vector<double> withOverlay = dragTimes(debugged.get(), bar, moves / 2);

    const Stats s = stats(mine), p = stats(theirs), o = stats(withOverlay);
    std::printf("SmartSplitter, 20 controls:        median %.3f ms  p95 %.3f ms per move\n",
                s.median, s.p95);
    std::printf("SmartSplitter with debug overlay:  median %.3f ms  p95 %.3f ms per move\n",
                o.median, o.p95);
    std::printf("QSplitter peer, 20 controls:       median %.3f ms  p95 %.3f ms per move\n",
                p.median, p.p95);
    std::printf("ratio of medians, SmartSplitter / peer: %.2f\n",
                p.median > 0 ? s.median / p.median : 0.0);
    // Judges the median without the overlay. 16 ms is slightly stricter than the 16.7 ms that a
    // frame lasts at 60 Hz.
    std::printf("within one frame (16 ms): %s\n", s.median <= 16.0 ? "yes" : "no");
    return 0;
}
