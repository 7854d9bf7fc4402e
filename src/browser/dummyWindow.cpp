#include "dummyWindow.h"
#include "BrowserPrefs.h"
#include "ControlFont.h"
#include "ovChord.h"
#include "ovChordDrawing.h"
#include "ovGlobalToolbox_images.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovKeyboardCanvas.h"
#include <QPainter>
#include <QPointer>

namespace {
QPointer<dummyWindow>& slot() {
    static QPointer<dummyWindow> window;
    return window;
}

// keycan always draws the medium keyboard, so the picture takes the medium browser keyboard's
// size whatever size the browser shows: the keyboard then always fills the picture.
const QSize kPictureSize(524, 100);
} // namespace

dummyWindow* dummyWindow::instance() {
    if (!slot())
        slot() = new dummyWindow;
    return slot();
}

dummyWindow::dummyWindow() : QWidget(nullptr, Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Never shown: a native window would only risk appearing on screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    setObjectName(QStringLiteral("dummyWindow"));
    setWindowTitle(QStringLiteral("dummy window"));
    resize(0, 0);
    m_keycan = new ovKeyboardCanvas(this);
    m_keycan->setObjectName(QStringLiteral("keycan"));
    m_keycan->setGeometry(-1, -2, 10, 100);
}

namespace ovChordPainter {

void draw(const ovChord& chord, QPainter& g, int x, int y, int) {
    dummyWindow* dw = dummyWindow::instance();
    ovKeyboardCanvas* keycan = dw->keycan();
    // The printing in the model cannot reach this window to load its pictures first; they are
    // loaded here, and again whenever the highlight colour has changed since.
    if (dw->loadedColour != BrowserPrefs::keyColor()) {
        ovGlobalToolbox::loadImages(*keycan);
        dw->loadedColour = BrowserPrefs::keyColor();
    }
    QImage picture(kPictureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);

    g.setPen(QColor(0, 0, 0));
    QFont font = ControlFont::make(QStringLiteral("Lucida Grande"), 16);
    font.setBold(g.font().bold());
    font.setItalic(g.font().italic());
    font.setUnderline(g.font().underline());
    g.setFont(font);
    g.drawText(QPoint(x, y + 20), ovGlobalToolbox::normalRootName(chord.getRoot()) +
                                      QLatin1Char(' ') + chord.getType());

    keycan->ShowNotes(chord.getNotesArray(), true);
    {
        QPainter pg(&picture);
        keycan->redraw(pg, -1, -1, false);
    }
    const int w = int(picture.width() / 1.3);
    const int h = int(picture.height() / 1.3);
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(x, y + 30, w, h), picture);
    g.restore();
}

void install() {
    ovChordDrawing::setPainter(
        [](const ovChord& chord, QPainter& g, int x, int y, int w) { draw(chord, g, x, y, w); });
}

} // namespace ovChordPainter
