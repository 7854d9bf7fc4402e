#pragma once
// A divider bar the user drags to share a window's room between two regions. The bar carries
// the controls attached to it: when it moves it moves, stretches, centres, hides and shows
// them, stays between a lowest and a highest position, stops at the inner edge of a stop zone
// next to each limit or collapses onto the limit when dragged past the zone's middle, and can
// keep its place as a fraction of its range while the window is resized. Its orientation comes
// from its shape (a tall bar moves left and right). It draws a grip, shows the matching resize
// cursor and can feed a CanvasSmartSplitterDebugger placed in the same window.
//
// The window's layout sets the public properties before the bar opens; the bar initializes on
// its first show, or earlier at the first call of a public operation. Positions and bounds are
// window coordinates (RectControl). The events below are what the window sees of the bar.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class CanvasSmartSplitterDebugger;
class QPainter;

class SmartSplitter : public QWidget {
    Q_OBJECT
public:
    explicit SmartSplitter(QWidget* parent = nullptr);
    ~SmartSplitter() override;

    // Fields, in the order the class declares them.
    bool isVertical = false;
    QColor colorLight;
    QColor colorDark;
    bool handleLarge = false;
    int mouseDownX = 0;
    int mouseDownY = 0;
    QList<QPointer<QWidget>> attachedControl;
    int MaxLimit = 0;
    int MinLimit = 0;
    int MaxLimitOffset = 0;
    int MinLimitOffset = 0;
    int positionAtOpen = 0;
    int windowSizeAtOpen = 0;
    int windowSizeLast = 0;
    QList<int> attachedControlMinSizeVisible;
    QPointer<QWidget> maxAttachedControl;
    QPointer<QWidget> minAttachedControl;
    QList<bool> attachedControlShouldResize;
    QList<bool> attachedControlShouldMove;
    QList<bool> attachedControlBehind;
    bool atMinLimit = false;
    bool atMaxLimit = false;
    bool StayProportional = false;
    double proportionValue = 0.0;
    double proportionAtOpen = 0.0;
    QList<bool> attachedControlShouldCenter;
    bool handleDimple = false;
    int handleCount = 0;
    QColor colorMediumDisabled;
    QColor colorLightDisabled;
    QColor colorMedium;
    double dimplePixelValue[6][6] = {}; // [column][row], 1..5 used
    QColor colorDarkDisabled;
    double dimplePixelValueDisabled[6][6] = {};
    bool doNotAttachEmbeddedControls = false;
    bool StopAtMinOffset = false;
    bool StopAtMaxOffset = false;
    bool showWarningsDialogs = false;
    int positionAtMouseDown = 0;
    bool mouseDownTriggered = false;
    bool conceal = false;
    bool Debug = false;
    bool SwapOrientation = false;
    bool DisableLiveDrag = false;
    bool minLimitOffsetPropSet = false;
    bool maxLimitOffsetPropSet = false;
    bool maxLimitPropSet = false;
    bool minLimitPropSet = false;
    int HandleType = 0;
    bool backgroundDark = false;
    QList<int> attachedControlSize;
    bool initializedSmartSplitter = false;
    QList<bool> attachedControlNormallyVisible;
    QPointer<CanvasSmartSplitterDebugger> debugCanvas;
    int proportionMin = 0;
    int proportionMax = 0;
    bool initializingSmartSplitter = false;

    // Attaching controls.
    void attachNearbyControls();
    void attach(QWidget* c);
    void setMaxAttachedControl(QWidget* c, bool b);
    void setMinAttachedControl(QWidget* c, bool b);
    void setAttachedControlMinSizeVisible(QWidget* c, int n);
    void setAttachedControlShouldResize(QWidget* c, bool b);
    void setAttachedControlShouldMove(QWidget* c, bool b);
    void unAttach(QWidget* c, bool b);
    void setAttachedControlShouldCenter(QWidget* c, bool b);
    void unAttachAllControls();
    void setAttachedControlNormallyVisible(QWidget* c, bool b);

    // Limits and movement.
    void setMaxLimit(int n);
    void setMinLimit(int n);
    void setMaxLimitOffset(int n);
    void setMinLimitOffset(int n);
    void setMinLimitOffset(QWidget* c);
    void setMaxLimitOffset(QWidget* c);
    void resetPosition();
    void setPosition(int p);
    void moveDistance(int distance, bool byResize);
    void behave();
    void setProportion(const QVariant& v);
    double proportion();
    int position();

    // Look and debugging.
    void setDebug(bool b);
    void setConceal(bool b);
    void setHandleType(int t);

    // The three greys of the present colour state, and whether it is the normal one.
    bool drawsNormalColours() const;

Q_SIGNALS:
    void Open();
    void Moved(int distance);
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void Paint(QPainter* g);
    void Close();
    void MouseEnter();
    void MouseDrag(int x, int y);

protected:
    void showEvent(QShowEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // Each framework event's handling, callable on its own.
    void handleOpen();
    void handleClose();
    bool handleMouseDown(int x, int y);
    void handleMouseDrag(int x, int y);
    void handleMouseUp(int x, int y);

private:
    friend class SmartSplitterProbe;

    void initializeSmartSplitter();
    void assignLimits();
    void adjustAttachedControls(int distance, bool byResize);
    int suggestMinSizeControlShouldBeVisible(const QWidget* c) const;
    bool suggestWhetherControlShouldResize(const QWidget* c) const;
    int suggestOffsetSizeForControl(const QWidget* c) const;
    static bool controlCommonlyHasEmbeddedControls(const QWidget* c);
    void warningForControlNotAttached(const QWidget* c, const QString& methodName);
    bool warningIfNonAttached(const QString& methodName);
    void refreshDebugCanvas(bool b);
    void assignCursor();
    void drawBar(QPainter& g, int x, int y);
    void drawHandle(QPainter& g);
    void drawDimple(QPainter& g, int x, int y);

    // Window-side helpers.
    QWidget* windowArea() const;
    int windowExtent() const; // along the axis of movement
    int thickness() const;
    int nearEdge(const QWidget* c) const;
    int extent(const QWidget* c) const;
    void setNearEdge(QWidget* c, int v);
    void setExtent(QWidget* c, int v);
    int indexOfAttached(const QWidget* c) const;
    void fillColours();
    void fillDimpleTables();
    void watchWindow();

    bool m_windowClosing = false;
    QPointer<QWidget> m_watchedWindow;
};
