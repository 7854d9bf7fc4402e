// The gate that holds start-up work until the first window has painted.
#include "StartupWarmUp.h"
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using StartupWarmUp::FirstPaintGate;

// Long enough never to open the gate during a test that waits for a paint.
constexpr int kNeverMs = 600'000;

TEST(FirstPaintGate, HoldsWorkUntilAShownWindowPaintsThenRunsItInOrder) {
    FirstPaintGate gate(kNeverMs);
    QStringList ran;
    gate.then([&] { ran << "first"; });
    gate.then([&] { ran << "second"; });

    // Pictures of a window nobody sees (a grab, a hidden window's layout) are no first paint.
    QWidget hidden;
    hidden.resize(120, 80);
    hidden.grab();
    QApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(gate.isOpen());

    QWidget shown;
    shown.resize(120, 80);
    shown.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 10000))
        << ran.join(' ').toStdString();
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
    EXPECT_TRUE(gate.isOpen());

    // Once open, work still waits for the event loop instead of running inside the caller.
    gate.then([&] { ran << "later"; });
    EXPECT_EQ(ran.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 10000));
    EXPECT_EQ(ran.last(), "later");
}

TEST(FirstPaintGate, RunsTheWorkWhenNothingPaints) {
    FirstPaintGate gate(50);
    int runs = 0;
    gate.then([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 10000));
    // A paint after the wait starts nothing again.
    QWidget shown;
    shown.show();
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
}

} // namespace
