#pragma once
// A window for splitter tests: controls placed at window coordinates with edge locks, a bar
// whose layout properties are set before the window shows (which opens the bar), and a record
// of every message box.
#include "EdgeLocks.h"
#include "RectControl.h"
#include "SmartSplitter.h"
#include "platform/MessageHook.h"
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace splitter_test {

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHandler = platform::setMessageBoxHandler([this](const QString& m) { shown << m; });
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
    }
    void TearDown() override {
        window.reset();
        platform::setMessageBoxHandler(previousHandler);
    }

    template <typename W>
    W* add(const char* name, int left, int top, int width, int height,
           int locks = EdgeLocks::LockLeft | EdgeLocks::LockTop, QWidget* parent = nullptr) {
        auto* w = new W();
        w->setObjectName(QLatin1String(name));
        EdgeLocks::place(w, parent ? parent : window.get(), left, top, width, height, locks);
        return w;
    }
    SmartSplitter* bar(int left, int top, int width, int height,
                       int locks = EdgeLocks::LockLeft | EdgeLocks::LockTop) {
        return add<SmartSplitter>("splitty", left, top, width, height, locks);
    }
    // Shows the window, which opens the bars that have not initialized yet.
    void show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Mouse gestures in window coordinates, through the window system as a real drag.
    void pressAt(const QPoint& p) { QTest::mousePress(window.get(), Qt::LeftButton, {}, p); }
    void moveTo(const QPoint& p) { QTest::mouseMove(window.get(), p); }
    void releaseAt(const QPoint& p) { QTest::mouseRelease(window.get(), Qt::LeftButton, {}, p); }
    void drag(const QPoint& from, const std::vector<QPoint>& steps) {
        pressAt(from);
        for (const QPoint& p : steps)
            moveTo(p);
        releaseAt(steps.empty() ? from : steps.back());
    }
    void resizeWindow(int w, int h) {
        window->resize(w, h);
        QApplication::processEvents();
    }

    static QRect boundsOf(const QWidget* w) { return RectControl::bounds(w); }

    std::unique_ptr<QWidget> window;
    QStringList shown;
    platform::MessageBoxHandler previousHandler;
};

} // namespace splitter_test
