#pragma once
// Handlers carry out the Window menu's commands for the items they are registered on. At every
// enabling pass each handler of an item may claim it (make itself the item's active handler and
// enable it); the claiming handler carries out the command when the item is chosen.
#include <QPointer>
#include <QWidget>
#include <memory>

class NotifyingMenuItem;

class MenuHandler {
public:
    virtual ~MenuHandler() = default;
    virtual bool PerformAction(NotifyingMenuItem* item) = 0;
    virtual void MenuEnable(NotifyingMenuItem* item) = 0;
};

// Checks its argument and passes both calls on to two hooks a subclass overrides.
class AbstractMenuHandler : public MenuHandler,
                            public std::enable_shared_from_this<AbstractMenuHandler> {
public:
    bool PerformAction(NotifyingMenuItem* item) override;
    void MenuEnable(NotifyingMenuItem* item) override;

protected:
    virtual void EnableMenu(NotifyingMenuItem* /*item*/) {}
    virtual bool Action(NotifyingMenuItem* /*item*/) { return false; }
    // Makes this handler the item's active one and enables the item.
    void claim(NotifyingMenuItem* item);
};

// Restacks all our windows in their order, in front of every other program's windows.
class BringAllToFrontMenuHandler : public AbstractMenuHandler {
protected:
    void EnableMenu(NotifyingMenuItem* item) override;
    bool Action(NotifyingMenuItem* item) override;
};

// The handlers below act on one window each, which the constructor requires.
class WindowMenuHandlerBase : public AbstractMenuHandler {
public:
    QWidget* windowRef() const { return window.data(); }

protected:
    explicit WindowMenuHandlerBase(QWidget* w, const char* constructorPlace);
    QPointer<QWidget> window;
};

class MinimizeWindowMenuHandler : public WindowMenuHandlerBase {
public:
    explicit MinimizeWindowMenuHandler(QWidget* w);

protected:
    void EnableMenu(NotifyingMenuItem* item) override;
    bool Action(NotifyingMenuItem* item) override;
};

// Lists a window in the Window menu: keeps the item's text to the first 31 characters of the
// window's title and its check mark on the frontmost window; choosing it shows the window.
class WindowListMenuHandler : public WindowMenuHandlerBase {
public:
    explicit WindowListMenuHandler(QWidget* w);

protected:
    void EnableMenu(NotifyingMenuItem* item) override;
    bool Action(NotifyingMenuItem* item) override;
};

// Toggles a window between its own frame and the zoomed frame (5 points in from the main
// screen's left edge and 45 down from its top, to its right and bottom edges).
class ZoomWindowMenuHandler : public WindowMenuHandlerBase {
public:
    explicit ZoomWindowMenuHandler(QWidget* w);

    int oldLeft = 0;
    int oldWidth = 0;
    int oldTop = 0;
    int oldHeight = 0;
    bool IsZoomed = false;

protected:
    void EnableMenu(NotifyingMenuItem* item) override;
    bool Action(NotifyingMenuItem* item) override;
};

// The first 31 characters of a window title, as the Window menu lists it.
QString windowMenuText(const QString& title);
