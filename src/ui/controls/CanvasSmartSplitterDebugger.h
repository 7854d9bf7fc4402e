#pragma once
// A development aid for SmartSplitter: placed in a window, it covers the whole content area
// and, while a splitter in debug mode feeds it, shows a partly see-through drawing of the bar,
// its limits and stop zones (each labelled with its value) and the controls attached to it. It
// takes no clicks or keys and changes nothing in the window.
//
// The drawing goes into a screen-sized picture with a grey mask (white shows the window
// underneath, darker levels cover it); a paint shows only the box around the rectangles drawn
// since the last clear.
#include <QImage>
#include <QWidget>

class SmartSplitter;

class CanvasSmartSplitterDebugger : public QWidget {
    Q_OBJECT
public:
    explicit CanvasSmartSplitterDebugger(QWidget* parent = nullptr);
    ~CanvasSmartSplitterDebugger() override;

    QImage p;
    QImage mask; // the picture's mask, one grey level per pixel
    int lastWidth = 0;
    int lastHeight = 0;
    bool debug = false;
    int boxHeight = 11;
    int minXdrawn = 0;
    int minYdrawn = 0;
    int maxXdrawn = 0;
    int maxYdrawn = 0;
    bool alreadyWarned = false;

    void clearP();
    void markControl(const QWidget* c);
    void markSplitter(const SmartSplitter* s, int minLimit, int maxLimit, bool isVertical);

    static const QColor kSplitterColour;
    static const QColor kOffsetColour;
    static const QColor kControlColour;
    static constexpr int kLineMask = 0x44;
    static constexpr int kLabelMask = 0x22;

protected:
    // Makes an empty picture of the size; a null image when memory runs out.
    virtual QImage makePicture(const QSize& size, QImage::Format format);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void handleOpen();
    bool createP();
    void drawBoxedString(const QString& text, int x, int y, int align);
    void drawX(const QWidget* c);
    void drawBox(const QWidget* c);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int w, int h);
    void drawBoxOf(const QRect& r, bool visible);

    QColor m_colour;
    bool m_opened = false;
};
