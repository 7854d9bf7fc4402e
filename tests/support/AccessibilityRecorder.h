#pragma once
// Turns Qt's accessibility on for a test and records what the program tells assistive
// technology, in order; reads an object's accessible texts and runs its actions as a screen
// reader would.
#include <QAccessible>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
// Qt tells assistive technology of changes only while its platform layer reports a reader;
// the offscreen platform has none, so the test switches that layer on itself.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

class AccessibilityRecorder {
public:
    struct Event {
        QObject* object;
        QAccessible::Event type;
        QVariant value; // for value changes
        int child = -1; // the child the event is about, -1 for the object itself
    };

    AccessibilityRecorder() {
        current() = this;
        QAccessible::installUpdateHandler(&record);
        setReaderPresent(true);
    }
    ~AccessibilityRecorder() {
        setReaderPresent(false);
        QAccessible::installUpdateHandler(nullptr);
        current() = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    // The events sent for o of that type.
    QList<Event> eventsOf(const QObject* o, QAccessible::Event type) const {
        QList<Event> out;
        for (const Event& e : events)
            if (e.object == o && e.type == type)
                out << e;
        return out;
    }

    static QAccessibleInterface* of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    static QString text(QObject* o, QAccessible::Text t) {
        QAccessibleInterface* i = of(o);
        return i ? i->text(t) : QStringLiteral("<no interface>");
    }
    // The press, toggle, menu and step actions offered (focus handling left out).
    static QStringList actions(QObject* o) {
        QAccessibleActionInterface* a = of(o) ? of(o)->actionInterface() : nullptr;
        QStringList out;
        if (a)
            for (const QString& n : a->actionNames())
                if (n != QAccessibleActionInterface::setFocusAction())
                    out << n;
        return out;
    }
    // Runs the action and lets the event loop carry it out.
    static void act(QObject* o, const QString& action) {
        if (QAccessibleInterface* i = of(o))
            if (QAccessibleActionInterface* a = i->actionInterface())
                a->doAction(action);
        QCoreApplication::sendPostedEvents();
    }

    QList<Event> events;

private:
    static void setReaderPresent(bool present) {
        if (QPlatformIntegration* p = QGuiApplicationPrivate::platformIntegration())
            if (QPlatformAccessibility* a = p->accessibility())
                a->setActive(present);
    }
    static AccessibilityRecorder*& current() {
        static AccessibilityRecorder* r = nullptr;
        return r;
    }
    static void record(QAccessibleEvent* e) {
        if (!current())
            return;
        QVariant value;
        if (e->type() == QAccessible::ValueChanged)
            value = static_cast<QAccessibleValueChangeEvent*>(e)->value();
        current()->events << Event{e->object(), e->type(), value, e->child()};
    }
};
