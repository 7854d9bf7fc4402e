/*
 * Draws a splitter's limits and the marked controls into an off-screen picture, with a grey mask
 * of the same size kept in step, and composes the two over the window at paint time. clearP comes
 * first: it makes the picture when debug is on and wipes it, and until one exists markSplitter and
 * markControl return without drawing. The marks then share m_colour as the current colour and,
 * through drawRect, widen the box that paintEvent shows. The mark methods request no repaint
 * themselves.
 */
#include "CanvasSmartSplitterDebugger.h"
#include "ControlFont.h"
#include "EdgeLocks.h"
#include "FrameworkServices.h"
#include "RectControl.h"
#include "SmartSplitter.h"
#include "SplitterGreys.h"
#include "platform/MessageHook.h"
#include "platform/NumberText.h"
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <new>

const QColor CanvasSmartSplitterDebugger::kSplitterColour(0, 150, 0);
const QColor CanvasSmartSplitterDebugger::kOffsetColour(0, 0, 150);
const QColor CanvasSmartSplitterDebugger::kControlColour(200, 0, 0);

namespace {
QFont labelFont() {
    return ControlFont::make(QStringLiteral("Geneva"), 9, true);
}
} // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (parent)
        handleOpen();
}

CanvasSmartSplitterDebugger::~CanvasSmartSplitterDebugger() = default;

// A widget built without a parent is fitted here once it gets one; m_opened keeps a later move to
// another parent from running the body of handleOpen again.
bool CanvasSmartSplitterDebugger::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange && parentWidget())
        FrameworkServices::atEventBoundary("CanvasSmartSplitterDebugger.Open",
                                           [&] { handleOpen(); });
    return QWidget::event(e);
}

void CanvasSmartSplitterDebugger::handleOpen() {
    if (m_opened || !parentWidget())
        return;
    m_opened = true;
    QWidget* area = parentWidget();
    setGeometry(0, 0, area->width(), area->height());
    EdgeLocks::lock(this, EdgeLocks::LockAll);
    boxHeight = 11;
    raise();
}

QImage CanvasSmartSplitterDebugger::makePicture(const QSize& size, QImage::Format format) {
    try {
        return QImage(size, format);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Returns true when there is nothing to draw on, so callers stop on true. A failed attempt is
// tried again at the next call, but the message box appears once per widget. With debug off a
// missing picture stays missing, while one made earlier is still usable.
bool CanvasSmartSplitterDebugger::createP() {
    if (debug && p.isNull()) {
        QSize screen(1024, 768);
        if (QScreen* s = QGuiApplication::primaryScreen())
            screen = s->size();
        QImage picture = makePicture(screen, QImage::Format_RGB32);
        QImage pictureMask =
            picture.isNull() ? QImage() : makePicture(screen, QImage::Format_Grayscale8);
        if (picture.isNull() || pictureMask.isNull()) {
            if (!alreadyWarned) {
                alreadyWarned = true;
                platform::showMessageBox(QStringLiteral("CanvasSmartSplitterDebugger can not be "
                                                        "initialized.   Not enough available "
                                                        "memory."));
            }
        } else {
            picture.fill(Qt::white);
            pictureMask.fill(0xFF);
            // Both are stored only after both were made, so a non-null p implies a usable mask and
            // the mark methods test p alone.
            p = std::move(picture);
            mask = std::move(pictureMask);
        }
    }
    return p.isNull();
}

void CanvasSmartSplitterDebugger::clearP() {
    if (createP())
        return;
    {
        QPainter g(&p);
        g.fillRect(0, 0, width(), height(), Qt::white);
        QPainter m(&mask);
        m.fillRect(0, 0, width(), height(), QColor(0xFF, 0xFF, 0xFF));
    }
    // An inside-out box means nothing drawn: at width 400 it starts as 400 to 0, a width of -400
    // that paintEvent skips. A first rectangle at x = 50, 100 wide, turns it into 50 to 150.
    minXdrawn = width();
    minYdrawn = height();
    maxXdrawn = 0;
    maxYdrawn = 0;
    raise();
}

void CanvasSmartSplitterDebugger::drawLine(int x1, int y1, int x2, int y2) {
    // A 2 x 2 pen hangs below and right of the path, as the drawing model has it.
    auto stroke = [&](QPainter& g) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                g.drawLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    };
    QPainter g(&p);
    g.setPen(m_colour);
    stroke(g);
    QPainter m(&mask);
    m.setPen(QColor(kLineMask, kLineMask, kLineMask));
    stroke(m);
}

void CanvasSmartSplitterDebugger::drawRect(int x, int y, int w, int h) {
    auto outline = [&](QPainter& g, const QColor& c) {
        if (w <= 0 || h <= 0)
            return;
        g.fillRect(x, y, w, std::min(2, h), c);
        g.fillRect(x, y + h - std::min(2, h), w, std::min(2, h), c);
        g.fillRect(x, y, std::min(2, w), h, c);
        g.fillRect(x + w - std::min(2, w), y, std::min(2, w), h, c);
    };
    {
        QPainter g(&p);
        outline(g, m_colour);
        QPainter m(&mask);
        outline(m, QColor(kLineMask, kLineMask, kLineMask));
    }
    minXdrawn = std::min(minXdrawn, x);
    minYdrawn = std::min(minYdrawn, y);
    maxXdrawn = std::max(maxXdrawn, x + w);
    maxYdrawn = std::max(maxYdrawn, y + h);
}

void CanvasSmartSplitterDebugger::drawX(const QWidget* c) {
    const QRect r = RectControl::bounds(c);
    const int L = r.x(), T = r.y(), W = RectControl::Width(c), H = RectControl::Height(c);
    // The 2 x 2 pen adds a pixel, so ending 2 short fills the control exactly: with L = 10 and W =
    // 50 the stroke ends at 58 and covers up to 59, the last column.
    drawLine(L, T, L + W - 2, T + H - 2);
    drawLine(L, T + H - 2, L + W - 2, T);
}

void CanvasSmartSplitterDebugger::drawBox(const QWidget* c) {
    const QRect r = RectControl::bounds(c);
    drawRect(r.x(), r.y(), RectControl::Width(c), RectControl::Height(c));
    if (!RectControl::isVisible(c))
        drawX(c);
}

// x is the left edge for align 0, the middle for 1 and the right edge for 2. Text 40 pixels wide
// gets a 42-pixel box, one spare pixel on each side, so align 2 at x = 200 puts the box at 158 and
// the text at 159.
void CanvasSmartSplitterDebugger::drawBoxedString(const QString& text, int x, int y, int align) {
    const QFont font = labelFont();
    const int w = QFontMetrics(font).horizontalAdvance(text) + 2;
    int left = x;
    if (align == 1)
        left = x - platform::toInt32(w / 2.0);
    else if (align == 2)
        left = x - w;
    QPainter g(&p);
    g.fillRect(left, y, w, boxHeight, m_colour);
    QPainter m(&mask);
    m.fillRect(left, y, w, boxHeight, QColor(kLabelMask, kLabelMask, kLabelMask));
    g.setFont(font);
    g.setPen(SplitterGreys::grey(0.94));
    g.drawText(left + 1, y + 9, text);
}

void CanvasSmartSplitterDebugger::markControl(const QWidget* c) {
    if (p.isNull() || !c)
        return;
    m_colour = kControlColour;
    drawBox(c);
}

void CanvasSmartSplitterDebugger::markSplitter(const SmartSplitter* s, int minLimit, int maxLimit,
                                               bool isVertical) {
    if (p.isNull() || !s)
        return;
    const QRect r = RectControl::bounds(s);
    const int L = r.x(), T = r.y(), W = r.width(), H = r.height();
    // Limits of 100 and 400 with offsets of 30 and 50 put the stop lines at 130 and 350, x
    // positions when isVertical is set and y positions otherwise.
    const int a = minLimit + s->MinLimitOffset;
    const int b = maxLimit - s->MaxLimitOffset;
    const int bh = boxHeight;
    const int halfH = platform::toInt32(H / 2.0);
    const int halfW = platform::toInt32(W / 2.0);
    auto label = [](const char* name, int n) { return QLatin1String(name) + QString::number(n); };
    m_colour = kSplitterColour;
    drawBox(s);

    m_colour = kOffsetColour;
    if (isVertical) {
        drawLine(a, T, a, T + H - 2);
        drawBoxedString(label("minLOffset=", s->MinLimitOffset), a, T + halfH - bh, 0);
        drawLine(b, T, b, T + H - 2);
        drawBoxedString(label("maxLOffset=", s->MaxLimitOffset), b, T + halfH, 2);
    } else {
        drawLine(L, a, L + W - 2, a);
        drawBoxedString(label("minLOffset=", s->MinLimitOffset), L + halfW, a, 1);
        drawLine(L, b, L + W - 2, b);
        drawBoxedString(label("maxLOffset=", s->MaxLimitOffset), L + halfW, b - bh + 2, 1);
    }

    m_colour = kSplitterColour;
    if (isVertical) {
        drawRect(minLimit, T, maxLimit - minLimit, H);
        // The 22 allows for the pen's 2 pixels, leaving equal gaps: limits of 100 and 400 give a
        // diagonal from 120 to 379, 20 pixels clear at both ends.
        drawLine(minLimit + 20, T, maxLimit - 22, T + H - 2);
        drawBoxedString(label("minLimit=", minLimit), minLimit, T, 0);
        drawBoxedString(label("maxLimit=", maxLimit), maxLimit, T + H - bh, 2);
    } else {
        drawRect(L, minLimit, W, maxLimit - minLimit);
        drawLine(L + 20, minLimit, L + W - 22, maxLimit - 2);
        drawBoxedString(label("minLimit=", minLimit), L, minLimit, 0);
        drawBoxedString(label("maxLimit=", maxLimit), L + W, maxLimit - bh, 2);
    }
}

void CanvasSmartSplitterDebugger::paintEvent(QPaintEvent*) {
    FrameworkServices::atEventBoundary("CanvasSmartSplitterDebugger.Paint", [&] {
        const int w = maxXdrawn - minXdrawn;
        const int h = maxYdrawn - minYdrawn;
        if (debug && !p.isNull() && w > 0 && h > 0) {
            const QRect box = QRect(minXdrawn, minYdrawn, w, h).intersected(p.rect());
            if (!box.isEmpty()) {
                QImage shown = p.copy(box).convertToFormat(QImage::Format_ARGB32);
                QImage cover = mask.copy(box);
                // Inverting turns the mask into opacity: white becomes 0 and shows the window, the
                // line level 0x44 becomes 0xBB and the label level 0x22 becomes 0xDD, so labels
                // cover more.
                cover.invertPixels();
                shown.setAlphaChannel(cover);
                QPainter g(this);
                g.drawImage(box.topLeft(), shown);
            }
        }
        // The last size starts at 0 x 0, so the first paint also lands here and makes the picture
        // if debug is on. After a resize the old drawing is shown once more before it is wiped.
        if (width() != lastWidth || height() != lastHeight)
            clearP();
        lastWidth = width();
        lastHeight = height();
    });
}
