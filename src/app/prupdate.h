#pragma once
// The preferences window's own update-check connection: the version check itself, as the
// window's Updates pane uses it. Destroying it abandons a check under way without an answer.
#include "MacPADVersionCheckSocket.h"
#include "PrefsVersionCheck.h"

class prupdate : public MacPADVersionCheckSocket, public PrefsVersionCheck {
    Q_OBJECT
public:
    explicit prupdate(QObject* parent = nullptr);

    void checkUpdates() override;
    QString NewVersion() const override { return MacPADVersionCheckSocket::NewVersion(); }
    QString ReleaseNotes() const override { return MacPADVersionCheckSocket::ReleaseNotes(); }
};
