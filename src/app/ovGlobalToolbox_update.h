#pragma once
// Starting the update check and showing its result.
#include <QString>

class MacPADVersionCheckSocket;
class updateReminder;

namespace ovGlobalToolbox {

// The address of the version-information document: the build setting, unless the environment
// variable ORVELLA_UPDATE_URL names another (a test server, a mirror).
QString updateAddress();
// Replaces that address for this run (tests ask a local server); empty restores the default.
void setUpdateAddress(const QString& url);
// The program's version as the check compares it: major.minor.bug.
QString currentVersionText();

// Starts a check on the socket with the update address and the running version.
void checkUpdates(MacPADVersionCheckSocket& sock);
// Stamps "lastUpdateCheck" in the preferences (memory only) with the present moment when the
// check's code says the server answered with a version (0 or 5); a failed check leaves the date
// of the last one that succeeded.
void stampAnsweredCheck(int code);

// Opens a new reminder for the version with its release notes; returns it (owned by itself).
updateReminder* showUpdateWindow(const QString& newVersion, const QString& notes);

// The chord browser's socket: starts the automatic check once a window has first painted and
// answers its Finished (code 5 opens the reminder; every other code is silent).
void automaticUpdateCheck();
void versionSocket_Finished(MacPADVersionCheckSocket& sock, int code);

} // namespace ovGlobalToolbox
