/*
 * Decides when each Window menu command is available and carries it out. The public calls check
 * the item and pass on to the EnableMenu and Action hooks. A handler whose condition holds makes
 * itself the item's active handler; otherwise it leaves the item untouched, so that another
 * handler on the same item can still claim it. The handlers tied to a window hold it in a
 * QPointer, which turns null when the widget is destroyed, so a handler may outlive its window.
 */
#include "MenuHandler.h"
#include "DBCModule.h"
#include "NotifyingMenuItem.h"
#include "WindowFrame.h"
#include "ovWindowList.h"
#include <QGuiApplication>
#include <QScreen>

using DBCModule::guarded;

bool AbstractMenuHandler::PerformAction(NotifyingMenuItem* item) {
    return guarded("AbstractMenuHandler.PerformAction", [&] {
        DBCModule::Require(item != nullptr);
        return Action(item);
    });
}

void AbstractMenuHandler::MenuEnable(NotifyingMenuItem* item) {
    guarded("AbstractMenuHandler.MenuEnable", [&] {
        DBCModule::Require(item != nullptr);
        EnableMenu(item);
    });
}

void AbstractMenuHandler::claim(NotifyingMenuItem* item) {
    // shared_from_this needs the handler to be owned by a shared_ptr already; on one that is not,
    // it throws std::bad_weak_ptr.
    item->setActiveHandler(shared_from_this());
    item->setEnabled(true);
}

void BringAllToFrontMenuHandler::EnableMenu(NotifyingMenuItem* item) {
    guarded("BringAllToFrontMenuHandler.EnableMenu", [&] {
        if (ovWindowList::count() > 0)
            claim(item);
    });
}

bool BringAllToFrontMenuHandler::Action(NotifyingMenuItem* /*item*/) {
    return guarded("BringAllToFrontMenuHandler.Action", [&] {
        const QList<QWidget*> windows = ovWindowList::windows();
        if (windows.isEmpty())
            return true;
        // Raising from the back keeps our order and leaves no other program's window between.
        for (qsizetype i = windows.size() - 1; i >= 1; --i)
            WindowFrame::raiseWindow(windows[i]);
        WindowFrame::showWindow(windows[0]);
        return true;
    });
}

WindowMenuHandlerBase::WindowMenuHandlerBase(QWidget* w, const char* constructorPlace) {
    guarded(constructorPlace, [&] {
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(!window.isNull());
    });
}

MinimizeWindowMenuHandler::MinimizeWindowMenuHandler(QWidget* w)
    : WindowMenuHandlerBase(w, "MinimizeWindowMenuHandler.Constructor") {}

void MinimizeWindowMenuHandler::EnableMenu(NotifyingMenuItem* item) {
    guarded("MinimizeWindowMenuHandler.EnableMenu", [&] {
        // Several windows may each have a handler on the one item; only that of the frontmost
        // non-floating window claims it, so the command reaches that window.
        if (window && window == ovWindowList::frontmostNonFloating())
            claim(item);
    });
}

bool MinimizeWindowMenuHandler::Action(NotifyingMenuItem* /*item*/) {
    return guarded("MinimizeWindowMenuHandler.Action", [&] {
        if (!window)
            throw platform::NilObjectException("the window is gone");
        // Palettes and sheets cannot be minimised on their own.
        const bool collapsable = window->isVisible() && window->windowType() != Qt::Tool &&
                                 window->windowType() != Qt::Sheet &&
                                 (window->windowFlags() & Qt::WindowMinimizeButtonHint ||
                                  window->windowType() == Qt::Window);
        // A plain window qualifies by its type alone, while a dialog, for example, needs the
        // minimise button flag. A window that does not qualify is left as it is, and the command
        // still counts as handled.
        if (collapsable)
            window->showMinimized();
        return true;
    });
}

WindowListMenuHandler::WindowListMenuHandler(QWidget* w)
    : WindowMenuHandlerBase(w, "WindowListMenuHandler.Constructor") {}

void WindowListMenuHandler::EnableMenu(NotifyingMenuItem* item) {
    guarded("WindowListMenuHandler.EnableMenu", [&] {
        if (!window)
            throw platform::NilObjectException("the window is gone");
        // Unlike the other handlers, this one claims its item whichever window is in front, since
        // every listed window must stay selectable. The text is set again on each pass, so a
        // changed title shows the next time the menu is enabled.
        item->setActiveHandler(shared_from_this());
        item->setText(windowMenuText(window->windowTitle()));
        item->setChecked(window == ovWindowList::frontmost());
        item->setEnabled(true);
    });
}

bool WindowListMenuHandler::Action(NotifyingMenuItem* /*item*/) {
    return guarded("WindowListMenuHandler.Action", [&] {
        WindowFrame::showWindow(window.data());
        return true;
    });
}

ZoomWindowMenuHandler::ZoomWindowMenuHandler(QWidget* w)
    : WindowMenuHandlerBase(w, "ZoomWindowMenuHandler.Constructor") {}

void ZoomWindowMenuHandler::EnableMenu(NotifyingMenuItem* item) {
    guarded("ZoomWindowMenuHandler.EnableMenu", [&] {
        if (window && window == ovWindowList::frontmost() && WindowFrame::hasZoomBox(window))
            claim(item);
    });
}

bool ZoomWindowMenuHandler::Action(NotifyingMenuItem* /*item*/) {
    return guarded("ZoomWindowMenuHandler.Action", [&] {
        QWidget* w = window.data();
        if (!w)
            throw platform::NilObjectException("the window is gone");
        // The frame must be saved before the first setter changes it. On a 1920 by 1080 screen the
        // zoomed frame is 1915 wide and 1035 high, so it ends at 5 + 1915 = 1920 and 45 + 1035 =
        // 1080. With no screen, 1024 by 768 is assumed.
        if (!IsZoomed) {
            oldLeft = WindowFrame::Left(w);
            oldTop = WindowFrame::Top(w);
            oldWidth = WindowFrame::Width(w);
            oldHeight = WindowFrame::Height(w);
            QScreen* screen = QGuiApplication::primaryScreen();
            const QSize s = screen ? screen->geometry().size() : QSize(1024, 768);
            WindowFrame::setLeft(w, 5);
            WindowFrame::setTop(w, 45);
            WindowFrame::setWidth(w, s.width() - 5);
            WindowFrame::setHeight(w, s.height() - 45);
        } else {
            WindowFrame::setLeft(w, oldLeft);
            WindowFrame::setTop(w, oldTop);
            WindowFrame::setWidth(w, oldWidth);
            WindowFrame::setHeight(w, oldHeight);
        }
        // The flag records only what this command did. A window moved by hand while zoomed still
        // returns to the saved frame at the next choice.
        IsZoomed = !IsZoomed;
        return true;
    });
}

QString windowMenuText(const QString& title) {
    // Count characters, not UTF-16 units, so a character outside the BMP is never cut in half.
    qsizetype units = 0;
    // Forty plain letters are cut to 31 units; if one of the first 31 characters is a surrogate
    // pair, the result has 32. The check on units + 1 makes a lone high surrogate at the end count
    // as one unit, so units never passes the title's length.
    for (int chars = 0; chars < 31 && units < title.size(); ++chars)
        units += (title[units].isHighSurrogate() && units + 1 < title.size()) ? 2 : 1;
    return title.left(units);
}
