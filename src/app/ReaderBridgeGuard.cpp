#include "ReaderBridgeGuard.h"
#include "ReaderQuestions.h"
#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

namespace ReaderBridgeGuard {
namespace {

// The name the platform gives its accessibility bus connection, and the tree of paths its
// bridge answers for: one object per accessible, named by its unique id, and the application
// as "root".
const QString kConnection = QStringLiteral("a11y");
const QString kTree = QStringLiteral("/org/a11y/atspi/accessible");

QAccessibleInterface* askedAt(const QString& path) {
    if (path == kTree + QLatin1String("/root"))
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    if (!path.startsWith(kTree + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = path.mid(kTree.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

class Guard : public QDBusVirtualObject {
public:
    explicit Guard(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge(bridge) {}

    QString introspect(const QString& path) const override {
        return bridge ? bridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!bridge)
            return false;
        QAccessibleInterface* asked = askedAt(message.path());
        // An object that is gone is answered so by the bridge, which does not look further.
        if (!asked || !asked->isValid())
            return bridge->handleMessage(message, connection);
        ReaderQuestions::Question question{message.interface(), message.member(),
                                           message.signature(), message.arguments()};
        const ReaderQuestions::Signatures signatures =
            ReaderQuestions::Signatures::of(bridge->introspect(message.path()));
        if (const std::optional<QString> why =
                ReaderQuestions::refusal(question, signatures, asked)) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, *why));
            return true;
        }
        QDBusMessage asBridgeReadsIt = message;
        const QVariantList within = ReaderQuestions::withinText(question, asked);
        if (within != question.arguments) {
            question.arguments = within;
            asBridgeReadsIt.setArguments(within);
        }
        if (const std::optional<QVariantList> answer = ReaderQuestions::answer(question, asked)) {
            connection.send(message.createReply(*answer));
            return true;
        }
        const bool handled = bridge->handleMessage(asBridgeReadsIt, connection);
        if (handled && ReaderQuestions::bridgeLeavesUnanswered(question))
            connection.send(message.createReply());
        return handled;
    }

private:
    QPointer<QDBusVirtualObject> bridge;
};

// The bridge registers itself on the bus right after it turns accessibility on, in the same
// call that tells the observers; the guard follows once that call is done.
class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QTimer::singleShot(0, QCoreApplication::instance(), [] { guardNow(); });
    }
};

} // namespace

bool guardNow() {
    QDBusConnection bus(kConnection);
    if (!bus.isConnected())
        return false;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kTree));
    if (!bridge)
        return false;
    if (dynamic_cast<Guard*>(bridge))
        return true;
    bus.unregisterObject(kTree, QDBusConnection::UnregisterTree);
    auto* guard = new Guard(bridge);
    if (bus.registerVirtualObject(kTree, guard, QDBusConnection::SubPath))
        return true;
    // The bridge answers unguarded rather than not at all.
    delete guard;
    bus.registerVirtualObject(kTree, bridge, QDBusConnection::SubPath);
    return false;
}

void install() {
    static Observer observer;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&observer);
        if (QAccessible::isActive())
            observer.accessibilityActiveChanged(true);
        return true;
    }();
    (void)installed;
}

} // namespace ReaderBridgeGuard
