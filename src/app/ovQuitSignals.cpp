/*
 * Moves SIGTERM and SIGINT from the handler to the event loop through a socket pair, where
 * readSignal turns them into quitRequested. The pair is process-wide state, so one object at a
 * time may own it.
 */
#include "ovQuitSignals.h"
#include "platform/Log.h"
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to the first end and the notifier watches the second; -1 means there is no
// pair.
int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing more is safe in a signal handler; a full pipe already holds a quit request.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

ovQuitSignals::ovQuitSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        platform::warningLog(QStringLiteral("Quit signals are not handled: no socket pair."));
        return;
    }
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ovQuitSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

ovQuitSignals::~ovQuitSignals() {
    if (!notifier)
        return;
    // The default action returns before the ends are closed, so the handler cannot write to a
    // closed descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

bool ovQuitSignals::requested() {
    unsigned char byte = 0;
    // Peeking leaves the byte in place for readSignal.
    return pipeEnds[1] >= 0 && ::recv(pipeEnds[1], &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
}

void ovQuitSignals::readSignal() {
    unsigned char byte = 0;
    int last = 0;
    // Empties the pair: 15 followed by 2 raises one quitRequested(2).
    while (::read(pipeEnds[1], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        Q_EMIT quitRequested(last);
}
