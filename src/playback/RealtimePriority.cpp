/*
 * Tries to give a thread better scheduling and returns a text saying what it got. raise() first
 * asks the kernel directly if the options allow it, then the RealtimeKit service: real-time
 * priority first, a lower nice value second. The first success ends the search; each failure adds
 * its reason to a list that is returned after "normal: " if nothing worked. The service calls
 * block for up to the given timeout each.
 */
#include "RealtimePriority.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sched.h>
#include <sys/resource.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString Path = QStringLiteral("/org/freedesktop/RealtimeKit1");
const QString Interface = QStringLiteral("org.freedesktop.RealtimeKit1");

// One connection per call, under a name of its own, so that concurrent callers never share
// (or close) each other's.
QString connectionName() {
    // Atomic, so callers on different threads draw different numbers.
    static std::atomic<int> next{0};
    return QStringLiteral("orvella-realtime-%1").arg(next.fetch_add(1));
}

// Falls back to the error's name when it carries no message.
QString errorText(const QDBusMessage& reply) {
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

// Blocking calls to the service on one connection. A failure puts its reason in *why, which must
// not be null.
class RealtimeKit {
public:
    RealtimeKit(const QDBusConnection& bus, int timeoutMs) : myBus(bus), myTimeoutMs(timeoutMs) {}

    std::optional<qlonglong> property(const QString& name, QString* why) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        // The standard property call takes the interface and the property name, and its reply
        // wraps the value in a variant, which is unwrapped below.
        call << Interface << name;
        const QDBusMessage reply = myBus.call(call, QDBus::Block, myTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            *why = errorText(reply);
            return std::nullopt;
        }
        // Tells a real 0 from a value that is not a number.
        bool ok = false;
        const qlonglong value =
            reply.arguments().first().value<QDBusVariant>().variant().toLongLong(&ok);
        if (!ok) {
            *why = QStringLiteral("%1 is not a number").arg(name);
            return std::nullopt;
        }
        return value;
    }

    // Any normal reply counts as success; what it contains is not looked at.
    bool call(const QString& method, const QVariantList& arguments, QString* why) const {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = myBus.call(call, QDBus::Block, myTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        *why = errorText(reply);
        return false;
    }

private:
    QDBusConnection myBus;
    int myTimeoutMs;
};

// The service grants real-time only to a process that cannot hog the processor with it: one
// whose RLIMIT_RTTIME (the processor time a real-time thread may take without sleeping) is no
// more than it allows.
bool limitRealtimeTime(qlonglong maxUs, QString* why) {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A negative allowance becomes 0 before the conversion to an unsigned type, where it would
    // turn into a huge limit.
    const rlim_t allowed = rlim_t(std::max<qlonglong>(0, maxUs));
    // A hard limit that is already strict enough stays: with 200000 allowed, 100000 is left alone,
    // while an unlimited one is brought down to 200000. Raising a hard limit would need
    // privileges.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= allowed &&
        limit.rlim_cur <= limit.rlim_max)
        return true;
    // Applies to the whole process, and without privileges the hard limit cannot be raised again
    // afterwards.
    limit.rlim_cur = limit.rlim_max = allowed;
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0) {
        *why = QStringLiteral("RLIMIT_RTTIME: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// Returns what was granted, or an empty string with the reasons added to *why.
QString throughService(pid_t tid, const RealtimePriority::Options& options, QStringList* why) {
    const QString name = connectionName();
    // The block below ends the bus and service objects before disconnectFromBus, because the
    // connection stays open while any of them refers to it.
    QString result;
    {
        const QDBusConnection bus =
            options.busAddress.isEmpty()
                ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                : QDBusConnection::connectToBus(options.busAddress, name);
        if (!bus.isConnected()) {
            *why << QStringLiteral("no system bus (%1)").arg(bus.lastError().message());
        } else {
            const RealtimeKit service(bus, options.timeoutMs);
            QString problem;
            const std::optional<qlonglong> maxPriority =
                service.property(QStringLiteral("MaxRealtimePriority"), &problem);
            // Asked only if the first question was answered, so that problem keeps the first
            // failure.
            const std::optional<qlonglong> maxTime =
                maxPriority ? service.property(QStringLiteral("RTTimeUSecMax"), &problem)
                            : std::nullopt;
            if (!maxPriority || !maxTime) {
                *why << QStringLiteral("RealtimeKit: %1").arg(problem);
                // Without the service's numbers nothing below could succeed.
            } else {
                // A wish of 30 where the service allows 20 becomes 20.
                const int priority =
                    int(std::min<qlonglong>(options.realtimePriority, *maxPriority));
                // SCHED_FIFO priorities start at 1.
                if (priority < 1) {
                    *why << QStringLiteral("RealtimeKit grants no real-time priority");
                } else if (!limitRealtimeTime(*maxTime, &problem)) {
                    *why << problem;
                } else if (service.call(QStringLiteral("MakeThreadRealtime"),
                                        {QVariant::fromValue(quint64(tid)),
                                         QVariant::fromValue(quint32(priority))},
                                        &problem)) {
                    result = QStringLiteral("real-time %1 through RealtimeKit").arg(priority);
                } else {
                    *why << QStringLiteral("RealtimeKit: %1").arg(problem);
                }
                // Reached after any failure of the real-time way, including a limit that could not
                // be set.
                if (result.isEmpty()) {
                    int nice = options.niceLevel;
                    // Lower nice values are stronger, so a wish of -15 with a minimum of -11
                    // becomes -11. If the minimum cannot be read, the wish is sent as it is.
                    if (const std::optional<qlonglong> minNice =
                            service.property(QStringLiteral("MinNiceLevel"), &problem))
                        nice = int(std::max<qlonglong>(nice, *minNice));
                    if (service.call(
                            QStringLiteral("MakeThreadHighPriority"),
                            {QVariant::fromValue(quint64(tid)), QVariant::fromValue(qint32(nice))},
                            &problem))
                        result = QStringLiteral("nice %1 through RealtimeKit").arg(nice);
                    else
                        *why << QStringLiteral("RealtimeKit: %1").arg(problem);
                }
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return result;
}

} // namespace

QString RealtimePriority::raise(pid_t tid, const Options& options) {
    QStringList why;
    // The direct way needs the privilege or resource limit for real-time scheduling; a refusal is
    // noted and the service is tried next.
    if (options.direct) {
        sched_param param{};
        param.sched_priority = options.realtimePriority;
        // A child the thread might start keeps ordinary scheduling.
        if (sched_setscheduler(tid, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
            return QStringLiteral("real-time %1").arg(options.realtimePriority);
        why << QStringLiteral("SCHED_FIFO: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    const QString granted = throughService(tid, options, &why);
    if (!granted.isEmpty())
        return granted;
    // Holds the reasons in the order of the attempts, separated by semicolons.
    return QStringLiteral("normal: ") + why.join(QStringLiteral("; "));
}
