/*
 * Chooses the address of the version document, hands it with the running version to a socket, and
 * acts on the code that comes back. The automatic path starts in automaticUpdateCheck, waits for
 * the first paint, and returns through versionSocket_Finished, which stamps the date and may open
 * the reminder window. The override address lasts for the whole run and takes effect at the next
 * check.
 */
#include "ovGlobalToolbox_update.h"
#include "MacPADVersionCheckSocket.h"
#include "OrvellaConfig.h"
#include "StartupWarmUp.h"
#include "ovPrefsLayer.h"
#include "platform/Date.h"
#include "platform/ProgramVersion.h"
#include "plst_PropertyList.h"
#include "updateReminder.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace ovGlobalToolbox {

namespace {
QString& addressOverride() {
    static QString url;
    return url;
}
} // namespace

// The first non-empty address wins: the override, then the environment, then the build setting. An
// environment variable set to nothing therefore counts as unset.
QString updateAddress() {
    if (!addressOverride().isEmpty())
        return addressOverride();
    const QString fromEnvironment = qEnvironmentVariable("ORVELLA_UPDATE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(ORVELLA_UPDATE_URL) : fromEnvironment;
}

void setUpdateAddress(const QString& url) {
    addressOverride() = url;
}

QString currentVersionText() {
    return platform::programVersion();
}

void checkUpdates(MacPADVersionCheckSocket& sock) {
    sock.CheckVersion(updateAddress(), currentVersionText());
}

void stampAnsweredCheck(int code) {
    // Code 5 stamps the date and also opens the window in versionSocket_Finished; code 0 only
    // stamps it; a code such as 3 does neither.
    if (code != 0 && code != 5)
        return;
    if (auto prefs = ovPrefsLayer::preferences())
        prefs->Add(QStringLiteral("lastUpdateCheck"), platform::Date::now());
}

updateReminder* showUpdateWindow(const QString& newVersion, const QString& notes) {
    auto* w = new updateReminder;
    w->thetext->setText(QStringLiteral("You should update to version ") + newVersion +
                        QStringLiteral(" to keep your software up-to-date. You can turn this "
                                       "automatic checking off in the preferences."));
    w->setReleaseNotes(notes);
    QApplication::beep();
    w->Show();
    return w;
}

void versionSocket_Finished(MacPADVersionCheckSocket& sock, int code) {
    stampAnsweredCheck(code);
    if (code == 5)
        showUpdateWindow(sock.NewVersion(), sock.ReleaseNotes());
}

void automaticUpdateCheck() {
    // Asked for as the chord browser opens, made once it is on screen: the first request loads
    // the TLS library and reads the system's certificates, which would hold the window back.
    StartupWarmUp::afterFirstPaint([] {
        // One socket serves every automatic check of the run.
        static QPointer<MacPADVersionCheckSocket> socket;
        // The pointer turns null when the socket is destroyed with qApp. Connecting only where the
        // socket is made keeps a second check from handling each Finished twice.
        if (!socket) {
            socket = new MacPADVersionCheckSocket(qApp);
            QObject::connect(socket, &MacPADVersionCheckSocket::Finished, socket,
                             [](int code) { versionSocket_Finished(*socket, code); });
        }
        checkUpdates(*socket);
    });
}

} // namespace ovGlobalToolbox
