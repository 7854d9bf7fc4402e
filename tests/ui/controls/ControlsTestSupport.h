#pragma once
// Test ground for the drawn controls: a picture folder in which every catalogue picture is a
// solid colour of its own (so a grab tells which picture is on screen), masks that show all,
// and services that choose the look.
#include "FrameworkServices.h"
#include "MenuModel.h"
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace controls_test {

// The colour of a test face: unique per picture name.
QColor faceColour(const QString& pictureName);
// The colour of the widget's pixel at p, as grabbed.
QColor pixelAt(QWidget& w, const QPoint& p);
// Which test picture a colour belongs to; empty when none.
QString pictureOfColour(const QColor& c);
// The test picture shown at p, or empty.
QString pictureAt(QWidget& w, const QPoint& p);

// Mouse events at points of w, sent to its window (so that (0, 0) is a point like any other;
// QTest takes a null point for the centre). The button held is the left one unless given.
void press(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton);
void move(QWidget* w, const QPoint& p);
void release(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton);

// A press at `press`, moves through `drags` with the button held, a release at `release`.
void gesture(QWidget* w, const QPoint& press, const std::vector<QPoint>& drags,
             const QPoint& release);

class LookServices : public FrameworkServices {
public:
    explicit LookServices(bool leopard) : leopard(leopard) {}
    bool isLeopard() const override { return leopard; }
    bool leopard;
};

// Installs the test pictures and the newer look; tests switch the look with setLeopard.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void setLeopard(bool leopard);
    // A control shown at (20, 20) inside a host window, so that points outside it still land
    // in the window; the window owns it.
    template <typename T> T* make(const QSize& size) {
        T* control = new T();
        host(*control, size);
        return control;
    }
    void host(QWidget& control, const QSize& size);

    std::unique_ptr<QWidget> window;
    std::shared_ptr<FrameworkServices> previous;
};

} // namespace controls_test
