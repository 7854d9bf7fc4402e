/*
 * Keeps one process-wide services object in a shared pointer and supplies its default behaviour: a
 * private menu bar built on first request, a message sheet and a logger for stray exceptions.
 * Callers ask for the object in force, which creates the default when the slot is empty, and then
 * use its virtual methods, so an installed subclass takes effect from the next call on. The Window
 * menu is looked up the same way, through the menu bar of the services in force.
 */
#include "FrameworkServices.h"
#include "DBCModule.h"
#include "MenuModel.h"
#include "MiniDialogSheet.h"
#include "WindowMenuItem.h"
#include "platform/Log.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>

namespace {
std::shared_ptr<FrameworkServices>& installed() {
    static std::shared_ptr<FrameworkServices> s;
    return s;
}
} // namespace

FrameworkServices::~FrameworkServices() = default;

MenuModel* FrameworkServices::menuBar() {
    if (!m_ownBar) {
        m_ownBar = std::make_shared<MenuModel>();
        auto* windowMenu = new WindowMenuItem();
        windowMenu->setName(QStringLiteral("WindowMenu"));
        windowMenu->setText(QStringLiteral("&Window"));
        m_ownBar->Append(windowMenu);
    }
    return m_ownBar.get();
}

MenuItem* FrameworkServices::fileExportProgression() {
    MenuModel* bar = menuBar();
    return bar ? bar->Find(QStringLiteral("FileExportprogression")) : nullptr;
}

QWidget* FrameworkServices::miniMsgBox(const QString& headline, const QString& body,
                                       QWidget* closeAfter) {
    auto* sheet = new MiniDialogSheet();
    sheet->ht->setText(headline);
    sheet->bt->setText(body);
    sheet->tocloseafter = closeAfter;
    sheet->Show();
    return sheet;
}

void FrameworkServices::unhandledException(std::exception_ptr e, const char* where) {
    QString what;
    // Rethrowing is how the object behind an exception_ptr is reached, so e must not be null.
    // Anything not derived from std::exception leaves the text empty, and the log line then ends
    // after the place.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = QString::fromUtf8(ex.what());
    } catch (...) {
    }
    platform::warningLog(QStringLiteral("%1 in %2%3")
                             .arg(DBCModule::ExceptionName(e), QString::fromLatin1(where),
                                  what.isEmpty() ? QString() : QStringLiteral(": ") + what));
}

bool FrameworkServices::windowsCanBePlaced() const {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

FrameworkServices& FrameworkServices::current() {
    if (!installed()) {
        installed() = std::make_shared<FrameworkServices>();
        // The default's menus are widgets: they must go while the application still exists,
        // not at the end of the program.
        static const bool routine = [] {
            // The static's initialiser runs once, so the routine is registered a single time even
            // if the default is created again later. It releases whatever services are installed
            // when the application object is destroyed.
            qAddPostRoutine([] { installed().reset(); });
            return true;
        }();
        (void)routine;
    }
    return *installed();
}

std::shared_ptr<FrameworkServices>
FrameworkServices::install(std::shared_ptr<FrameworkServices> s) {
    std::shared_ptr<FrameworkServices> previous = std::move(installed());
    installed() = std::move(s);
    return previous;
}

WindowMenuItem& windowMenu() {
    MenuModel* bar = FrameworkServices::current().menuBar();
    auto* menu =
        bar ? dynamic_cast<WindowMenuItem*>(bar->Child(QStringLiteral("WindowMenu"))) : nullptr;
    // A missing child and a child of another class both end here, because dynamic_cast gives
    // nullptr for either.
    if (!menu)
        throw platform::NilObjectException("the menu bar has no Window menu");
    return *menu;
}
