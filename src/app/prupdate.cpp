/*
 * Hands the code of a finished check to the toolbox's stamping call first, then to onFinished if
 * one is set.
 */
#include "prupdate.h"
#include "ovGlobalToolbox_update.h"

prupdate::prupdate(QObject* parent) : MacPADVersionCheckSocket(parent) {
    connect(this, &MacPADVersionCheckSocket::Finished, this, [this](int code) {
        ovGlobalToolbox::stampAnsweredCheck(code);
        if (onFinished)
            onFinished(code);
    });
}

void prupdate::checkUpdates() {
    ovGlobalToolbox::checkUpdates(*this);
}
