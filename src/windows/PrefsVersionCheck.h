#pragma once
// What the Updates pane needs of the update check, which the shell owns: start a check on this
// one connection, and after an answer of code 5 the new version and its release notes. The
// shell supplies the real one (PrefsHooks::makeVersionCheck); destroying it abandons a check
// still under way without an answer.
#include <QString>
#include <functional>

class PrefsVersionCheck {
public:
    virtual ~PrefsVersionCheck() = default;

    // Starts a check with the running version; the answer arrives later (or at once, for a
    // check that cannot start) through onFinished: 0 no newer version, 1 an argument missing or
    // the address refused, 2 network failure, 3 page not found or no property list, 4 malformed
    // document, 5 a newer version exists. An answer of 0 or 5 stamps "lastUpdateCheck" with the
    // present moment before onFinished runs.
    virtual void checkUpdates() = 0;
    virtual QString NewVersion() const = 0;
    virtual QString ReleaseNotes() const = 0;

    std::function<void(int code)> onFinished;
};
