#include "ovApplication.h"
#include "App.h"
#include "AppServices.h"
#include "ApplicationStyle.h"
#include "Catalogue.h"
#include "FileTypes.h"
#include "MenuBar2.h"
#include "StartupWarmUp.h"
#include "ovCommandLine.h"
#include "ovPrefsLayer.h"
#include "ovQuitSignals.h"
#include "ovScriptingInterface.h"
#include "ovSingleInstance.h"
#include "platform/Log.h"
#include <QIcon>
#include <QPixmap>
#include <cstdio>

ovApplication::ovApplication(int& argc, char** argv) : QApplication(argc, argv) {
    StartupWarmUp::applicationMade();
    ApplicationStyle::install();
}

ovApplication::~ovApplication() {
    StartupWarmUp::finish();
}

bool ovApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        FrameworkServices::current().unhandledException(std::current_exception(), "event loop");
        return false;
    }
}

int ovRunProgram(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Before the application object: --help and --version need no display and no running copy.
    const ovCommandLine::Outcome commandLine = ovCommandLine::parse(arguments);
    if (commandLine.exitNow)
        return commandLine.status;

    StartupWarmUp::begin();
    // Taken while the application object is made; the claim below decides with it.
    ovSingleInstance::LockAhead lockAhead;
    FileTypes::_Initialize();
    ovApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    QApplication::setApplicationVersion(App::versionString());
    QApplication::setOrganizationDomain(QStringLiteral("orvella.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.orvella.Orvella"));
    // The chord browser's close quits the program, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    // The window icon is read on a thread while the claim is made.
    Catalogue::prefetch({Catalogue::pictureId(u"theicon")});

    ovQuitSignals quitSignals;
    QObject::connect(&quitSignals, &ovQuitSignals::quitRequested, &qapp, [] {
        // Behind start-up when it is still queued, so that a quit never races it.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });

    const QStringList documents =
        documentArguments(QStringList{arguments.value(0)} + commandLine.documents);
    ovSingleInstance single(std::move(lockAhead));
    if (!single.claim()) {
        // A copy that is still starting is waited for; a quit signal ends the wait.
        switch (single.forward(documents, 5000, &ovQuitSignals::requested)) {
        case ovSingleInstance::HandOver::Delivered:
            return 0;
        case ovSingleInstance::HandOver::NotTaken:
            std::fprintf(stderr, "Orvella is already running, but it did not answer.\n");
            return 1;
        case ovSingleInstance::HandOver::TookOver:
            // The running copy ended before it listened: this one runs in its place.
            break;
        }
    }
    // With the lock held no other copy can be saving the preference file, so whatever an
    // interrupted save left beside it is stale.
    if (single.holdsLock())
        ovPrefsLayer::removeInterruptedSaves();
    // The socket for later launches opens once the first window is on screen; one started
    // meanwhile keeps trying it.
    StartupWarmUp::afterFirstPaint([&single] { single.listen(); });

    App* app = App::instance();
    if (const Catalogue::Picture icon = Catalogue::theicon())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
    AppServices::installAll();
    MenuBar2::instance();
    ApplicationAddMenuHandlers();

    // On the bus once the first window is on screen: connecting and claiming the name each wait
    // for the bus. A copy started meanwhile finds no name there and hands its documents over
    // the socket the claim above opened.
    ovScriptingInterface scripting;
    StartupWarmUp::afterFirstPaint([&scripting] { scripting.publish(); });
    QObject::connect(&single, &ovSingleInstance::documentsReceived, app, &App::openDocuments);
    // Raised after the event loop has ended, so nothing else would catch what it throws.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, app, [app] {
        FrameworkServices::atEventBoundary("quit", [app] { app->Event_Close(); });
    });

    QMetaObject::invokeMethod(app, &App::Event_Open, Qt::QueuedConnection);
    app->openDocuments(documents);
    const int status = QApplication::exec();
    // Pictures are kept for the life of the process; hand them back before Qt goes away.
    Catalogue::releaseAll();
    return status;
}
