/*
 * Writes one solid-colour PNG per catalogue entry into a temporary folder and supplies the mouse
 * and pixel helpers of the control tests. faceColour turns a picture's id into a colour and
 * pictureOfColour turns it back, so a grabbed pixel names the picture on screen. ControlsTest
 * points the catalogue at that folder and installs the look before a test, then undoes both. host
 * shows one control at a time in a window, and press, move and release map the control's points to
 * that window.
 */
#include "ControlsTestSupport.h"
#include "Catalogue.h"
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
// Mouse events go through the window system, as a real click does: to the widget under the
// point, then to the one holding the mouse.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

namespace controls_test {
namespace {

QSize sizeOf(const QString& name) {
    // Has to be tested before the shorter prefix below, which would match these names too and make
    // them 11 wide.
    if (name.startsWith("PBButtonMiddle"))
        return {5, 25};
    if (name.startsWith("PBButton"))
        return {11, 25};
    if (name.endsWith("stripe"))
        return {200, 22};
    if (name == "BottomBar")
        return {10, 23};
    if (name.startsWith("SEL"))
        return {50, 22};
    if (name.startsWith("note"))
        return {16, 16};
    if (name.startsWith("loop") || name.startsWith("play_") || name.startsWith("pause") ||
        name.endsWith("capmask"))
        return {31, 25};
    if (name.startsWith("toolbar"))
        return {32, 32};
    return {35, 25};
}

bool isMask(const QString& name) {
    return name.contains("mask", Qt::CaseInsensitive);
}

// The statics make this run once per process, at the first call. dir comes before made because the
// initialiser writes into it, and the folder is deleted when the program ends.
const QString& pictureFolder() {
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const Catalogue::PictureEntry& e : Catalogue::pictureEntries()) {
            const QString name = QString::fromLatin1(e.name);
            QImage img(sizeOf(name), isMask(name) ? QImage::Format_Grayscale8
                                                  : QImage::Format_ARGB32_Premultiplied);
            img.fill(isMask(name) ? QColor(Qt::black) : faceColour(name));
            img.save(QDir(dir.path()).filePath(QString::number(e.id) + ".png"));
        }
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

} // namespace

QColor faceColour(const QString& pictureName) {
    // Id 168 gives red 8 and id 315 gives 155, so every level fits a byte and subtracting the same
    // 160 finds the entry again.
    const int id = Catalogue::pictureId(pictureName);
    // Ids run from 168 to 315: one red level each, with fixed green and blue.
    return QColor(id - 160, 90, 160);
}

QString pictureOfColour(const QColor& c) {
    // Rejects colours that are no test face, such as the host window's grey with green 128.
    if (c.green() != 90 || c.blue() != 160)
        return QString();
    for (const Catalogue::PictureEntry& e : Catalogue::pictureEntries())
        if (e.id - 160 == c.red())
            return QString::fromLatin1(e.name);
    return QString();
}

QColor pixelAt(QWidget& w, const QPoint& p) {
    return w.grab().toImage().pixelColor(p);
}

QString pictureAt(QWidget& w, const QPoint& p) {
    return pictureOfColour(pixelAt(w, p));
}

void press(QWidget* w, const QPoint& p, Qt::MouseButton b) {
    // For a control hosted at (20, 20), its point (0, 0) is sent as (20, 20) and (-15, 40) as (5,
    // 60), still inside the window.
    QTest::mousePress(w->window(), b, {}, w->mapTo(w->window(), p));
}

void move(QWidget* w, const QPoint& p) {
    QTest::mouseMove(w->window(), w->mapTo(w->window(), p));
}

void release(QWidget* w, const QPoint& p, Qt::MouseButton b) {
    QTest::mouseRelease(w->window(), b, {}, w->mapTo(w->window(), p));
}

void gesture(QWidget* w, const QPoint& at, const std::vector<QPoint>& drags, const QPoint& to) {
    press(w, at);
    for (const QPoint& d : drags)
        move(w, d);
    release(w, to);
}

void ControlsTest::SetUp() {
    Catalogue::releaseAll();
    Catalogue::setResourceRoot(pictureFolder());
    // install hands back the services it replaces. Only this call keeps them; setLeopard ignores
    // the result, so previous stays what was there before the test.
    previous = FrameworkServices::install(std::make_shared<LookServices>(true));
}

void ControlsTest::TearDown() {
    // The window goes first and takes its control along, so the control is destroyed while the
    // test's services are still installed.
    window.reset();
    FrameworkServices::install(previous);
    Catalogue::releaseAll();
    Catalogue::setResourceRoot(":/pictures");
}

void ControlsTest::setLeopard(bool leopard) {
    FrameworkServices::install(std::make_shared<LookServices>(leopard));
}

void ControlsTest::host(QWidget& control, const QSize& size) {
    // Destroys the former window together with the control it owns; pointers from an earlier make
    // or host are dead from here on.
    window = std::make_unique<QWidget>();
    // A plain grey the test pictures never use, so that "nothing drawn" shows as such.
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    window->setPalette(pal);
    // With the control at (20, 20), this leaves 20 pixels to the left and above and 60 to the
    // right and below for points outside it.
    window->resize(size.width() + 80, size.height() + 80);
    control.setParent(window.get());
    control.setGeometry(20, 20, size.width(), size.height());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

} // namespace controls_test
