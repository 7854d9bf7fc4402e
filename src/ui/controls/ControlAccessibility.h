#pragma once
// What screen readers learn about the drawn controls: each control's name, role, state and
// the actions that do what a click does, through interfaces Qt's accessibility asks for.
#include <QAccessible>

class QObject;

namespace ControlAccessibility {

// Makes the drawn controls' interfaces known to Qt. Every drawn control's constructor calls
// it, so a window built of them needs nothing more; later calls do nothing.
void install();

// Tells assistive technology that something it reads of o changed; nothing while none listens.
void notify(QObject* o, QAccessible::Event e);
// The same for a button that went lit or dark.
void notifyChecked(QObject* o);

} // namespace ControlAccessibility
