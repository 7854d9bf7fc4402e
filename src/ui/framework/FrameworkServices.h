#pragma once
// What the window framework needs from the application: the menu bar, the system look, the
// message sheet and the last-resort handling of exceptions. The application installs its own
// services at start-up; tests install theirs. Without any, a default serves: it has a menu bar
// of its own holding only the Window menu, so windows work on their own.
#include <QString>
#include <exception>
#include <memory>

class MenuModel;
class MenuItem;
class WindowMenuItem;
class QWidget;

class FrameworkServices {
public:
    virtual ~FrameworkServices();

    // The application's menu bar; its child "WindowMenu" is the Window menu.
    virtual MenuModel* menuBar();
    // The File menu's "Export Progression" item, which every window disables in its enabling
    // step; nullptr when the bar has none.
    virtual MenuItem* fileExportProgression();
    // The newer look; the one shown on this system.
    virtual bool isLeopard() const { return true; }
    // Shows a message sheet with the two texts; OK closes it, then closeAfter (when given).
    virtual QWidget* miniMsgBox(const QString& headline, const QString& body, QWidget* closeAfter);
    // Where an exception that reached an event handler ends: logged, and the program goes on.
    virtual void unhandledException(std::exception_ptr e, const char* where);
    // Whether the window system lets a program place its windows (not so under Wayland).
    virtual bool windowsCanBePlaced() const;

    // The services in force; installs the default on first use.
    static FrameworkServices& current();
    // Installs services (nullptr goes back to the default) and returns the previous ones.
    static std::shared_ptr<FrameworkServices> install(std::shared_ptr<FrameworkServices> s);

    // Runs body and hands anything it throws to unhandledException: for code that Qt calls
    // from its event loop, which an exception must never cross.
    template <typename Body> static void atEventBoundary(const char* where, Body&& body) {
        try {
            body();
        } catch (...) {
            current().unhandledException(std::current_exception(), where);
        }
    }

private:
    std::shared_ptr<MenuModel> m_ownBar; // shared_ptr: fine with MenuModel incomplete here
};

// The Window menu of the installed menu bar; throws platform::NilObjectException when the bar
// has no child "WindowMenu" or it is not a WindowMenuItem.
WindowMenuItem& windowMenu();
