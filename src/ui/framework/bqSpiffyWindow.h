#pragma once
// The base of the program's windows. A subclass names its preference keys in SetPrefSave; the
// base restores the position (and size) when the window first shows, saves them on every move
// and resize and at close, lists the window in the Window menu while it is open and disables
// "Export Progression" in the window's enabling step.
//
// Geometry is the content area's: Left/Top in global screen coordinates, Width/Height of the
// area below the window's menu bar. Controls go into content() at absolute positions, locked to
// its edges with EdgeLocks (or place()).
//
// A subclass overrides the events below instead of Qt's show, close, move and resize handling:
//   SetPrefSave  at the start of opening, window still hidden, nothing restored yet
//   Open         last step of opening: visible, listed in the Window menu
//   Close        last step of closing: unlisted, placement saved
//   EnableMenuItems, Resized, Moved  after the base's own work
// Opening happens on the first show (show(), Show() or setVisible(true)). A closed window is
// destroyed (Qt::WA_DeleteOnClose).
#include "EdgeLocks.h"
#include "MenuItem.h"
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QMenuBar;
class WindowMenuItem;

class bqSpiffyWindow : public QWidget, public MenuTarget {
    Q_OBJECT
public:
    explicit bqSpiffyWindow(int contentWidth = 300, int contentHeight = 300,
                            Qt::WindowFlags flags = Qt::Window);
    ~bqSpiffyWindow() override;

    // Set by the subclass in SetPrefSave.
    bool SavePrefPosition = false;
    bool SavePrefSize = false;
    QString PrefName;

    // Where the window's controls live.
    QWidget* content() const { return m_content; }
    template <typename W>
    W* place(W* control, int left, int top, int width, int height,
             int edges = EdgeLocks::LockLeft | EdgeLocks::LockTop) {
        return EdgeLocks::place(control, m_content, left, top, width, height, edges);
    }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setContentMinimumSize(int width, int height);
    void setContentMaximumSize(int width, int height);

    // Whether Zoom Window applies to this window (true unless the subclass says otherwise).
    bool ZoomIcon() const { return m_zoomIcon; }
    void setZoomIcon(bool on) { m_zoomIcon = on; }
    // Windows such as sheets show no menu bar of their own; their shortcuts still work.
    void setShowsMenuBar(bool on);
    QMenuBar* menuBarWidget() const { return m_bar; }
    // A window toolbar: laid out across the window below the menu bar, outside the content
    // area, whose size stays as it is. Taken over by the window; its height is taken once.
    void setToolbar(QWidget* toolbar);

    // The two whole numbers of a stored placement ("120/85"): the text before the first "/"
    // and the text between it and a second "/", each read as its leading number, 0 when it has
    // none (so "300" gives 300 and 0).
    static QPoint placementFields(const QString& value);

    // Opens the window on first use, otherwise unminimises it and brings it to the front.
    void Show();
    bool isOpen() const { return m_open; }

    // Window-level commands by menu-item name; they come before the application's.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);

    void setVisible(bool visible) override;

    // MenuTarget
    void enableMenuItems() override;
    bool menuAction(const QString& itemName) override;
    bool hasMenuHandler(const QString& itemName) const override;

protected:
    virtual void SetPrefSave() {}
    virtual void Open() {}
    virtual void Close() {}
    virtual void EnableMenuItems() {}
    virtual void Resized() {}
    virtual void Moved() {}

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void runOpen();
    void restorePlacement();
    void savePosition();
    void saveSize();
    int barHeight() const;
    int menuBarHeight() const;
    void layoutBar();

    QWidget* m_content = nullptr;
    QMenuBar* m_bar = nullptr;
    bool m_showsBar = true;
    int m_barHeight = 0;
    QWidget* m_toolbar = nullptr;
    int m_toolbarHeight = 0;
    bool m_zoomIcon = true;
    bool m_open = false;
    bool m_opening = false;
    QPoint m_lastPos;
    QSize m_lastSize;
    QHash<QString, std::function<bool()>> m_menuHandlers;
    QPointer<WindowMenuItem> m_listedIn; // the Window menu that lists this window
};
