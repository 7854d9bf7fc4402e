#pragma once
// Raises a thread (the audio render thread) to real-time scheduling the way a desktop grants it
// to an ordinary user: directly where the process may (root, or RLIMIT_RTPRIO allows it), else
// through the RealtimeKit service on the system bus, else a high nice level through the same
// service. Every step blocks on the bus at most a short while, so call it on a thread that
// may wait, never on the render thread itself.
#include <QString>
#include <sys/types.h>

namespace RealtimePriority {

struct Options {
    // Below the sound server's own threads, which must run before their clients.
    int realtimePriority = 5;
    // What the service grants when it will not grant real-time: a good deal ahead of ordinary
    // programs, as the desktop's own sound threads ask.
    int niceLevel = -11;
    // Try the scheduler directly first.
    bool direct = true;
    // The bus to reach the service on; empty: the system bus.
    QString busAddress;
    // How long one call on the bus may wait for its answer.
    int timeoutMs = 1000;
};

// Raises thread `tid` (a kernel thread id, as gettid() gives it) and says what it got:
// "real-time 5", "real-time 5 through RealtimeKit", "nice -11 through RealtimeKit", or
// "normal: <why not>".
QString raise(pid_t tid, const Options& options = {});

} // namespace RealtimePriority
