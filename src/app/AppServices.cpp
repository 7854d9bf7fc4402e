/*
 * Connects the layers below the shell to real windows. One call to installAll() hands the
 * framework its services, gives the model's code real message boxes and file dialogs, and then
 * runs the links that tie the shell to its windows. The two editor handlers read the AppHooks
 * registry only when they are called, so they work although they are set before the links run. An
 * unhandled exception is logged at once, but the user is told later, from the event loop.
 */
#include "AppServices.h"
#include "App.h"
#include "AppHooks.h"
#include "BrowserLink.h"
#include "DBCModule.h"
#include "EditorLink.h"
#include "FileDialogs.h"
#include "IpodLink.h"
#include "MenuBar2.h"
#include "PrefsLink.h"
#include "ReaderBridgeGuard.h"
#include "ToolsLink.h"
#include "WelcomeLink.h"
#include "ovWindowList.h"
#include "platform/Log.h"
#include "platform/MessageHook.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

MenuModel* AppServices::menuBar() {
    return MenuBar2::instance();
}

QWidget* AppServices::miniMsgBox(const QString& headline, const QString& body,
                                 QWidget* closeAfter) {
    return FrameworkServices::miniMsgBox(headline, body, closeAfter);
}

// While the sheet below is running, further exceptions are logged only, so a fault that repeats
// while the sheet is up does not stack sheet on sheet.
void AppServices::unhandledException(std::exception_ptr e, const char* where) {
    FrameworkServices::unhandledException(e, where);
    static bool reporting = false;
    if (reporting)
        return;
    QString what = DBCModule::ExceptionName(e);
    // Rethrowing is the way to reach the text inside an exception_ptr. Anything not derived from
    // std::exception keeps just its name.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what += QStringLiteral(": ") + QString::fromUtf8(ex.what());
    } catch (...) {
    }
    const QString place = QString::fromLatin1(where);
    // The zero timer lets the failing event handler unwind before a window opens. The lambda holds
    // its own strings, because it runs after this call has returned.
    QTimer::singleShot(0, [what, place] {
        reporting = true;
        App::instance()->miniMsgBox(QStringLiteral("An internal error occurred"),
                                    QStringLiteral("%1 (%2). Orvella goes on; if something looks "
                                                   "wrong, save your work and restart.")
                                        .arg(what, place),
                                    nullptr);
        reporting = false;
    });
}

void AppServices::installAll() {
    FrameworkServices::install(std::make_shared<AppServices>());
    platform::setMessageBoxHandler([](const QString& message) {
        // Also on stderr, for a session nobody watches.
        platform::warningLog(message);
        QMessageBox::warning(ovWindowList::frontmost(), QStringLiteral("Orvella"), message);
    });
    ovFileDialogs::Handlers dialogs;
    // An empty path means the user cancelled; the same goes for saveFile.
    dialogs.openFile = [](const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(ovWindowList::frontmost(), QString(), folder, filter);
    };
    dialogs.saveFile = [](const QString& folder, const QString& proposed, const QString& filter) {
        // Folder and name are joined for the dialog's preselection: "/music" and "Blues.ovprog"
        // give "/music/Blues.ovprog".
        return QFileDialog::getSaveFileName(ovWindowList::frontmost(), QString(),
                                            QDir(folder).filePath(proposed), filter);
    };
    dialogs.confirmOverwrite = [](const QString& path) {
        // Only an explicit Yes permits the overwrite; dismissing the box counts as a refusal.
        return QMessageBox::question(ovWindowList::frontmost(), QStringLiteral("Orvella"),
                                     QStringLiteral("“%1” already exists. Replace it?")
                                         .arg(QFileInfo(path).fileName())) == QMessageBox::Yes;
    };
    dialogs.showEditor = [] {
        if (AppHooks::registry().showProgressionEditor)
            AppHooks::registry().showProgressionEditor();
    };
    dialogs.refreshEditor = [] {
        if (AppHooks::registry().reloadProgressionList)
            AppHooks::registry().reloadProgressionList();
    };
    ovFileDialogs::install(std::move(dialogs));

    BrowserLink::install();
    WelcomeLink::install();
    IpodLink::install();
    PrefsLink::install();
    ToolsLink::install();
    EditorLink::install();
    ReaderBridgeGuard::install();
}
