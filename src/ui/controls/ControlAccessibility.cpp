/*
 * Gives Qt accessibility interfaces for the drawn controls, chosen by class name. install
 * registers factory, which bundles a control's name, checked state and actions as closures over
 * the control, so the values are read from it when a closure runs, not when the interface is made.
 * notify and notifyChecked work the other way, telling listeners that something they read earlier
 * has changed.
 */
#include "ControlAccessibility.h"
#include "DrawnControlAccessible.h"
#include "PlasticButtonClass.h"
#include "SpiffyPopupAccessible.h"
#include "StripeHeader.h"
#include "bqSpiffyPopup.h"
#include "ovHelpButton.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "ovLittlePlayButton.h"
#include "ovToolboxButton.h"

namespace {

using Traits = DrawnControlAccessible::Traits;

QString fixed(const char* text) {
    return QString::fromLatin1(text);
}

// The casts tell subclasses of DrawnButton apart; one that matches none keeps only the press
// action and leaves the other traits at their defaults.
Traits drawnButtonTraits(DrawnButton* b) {
    Traits s;
    s.press = [b] { b->click(); };
    if (auto* inv = qobject_cast<ovInversionButton*>(b)) {
        // The left arrow steps the chord down, the right one up.
        s.name = [inv] { return fixed(inv->pointingLeft ? "Invert down" : "Invert up"); };
    } else if (qobject_cast<ovToolboxButton*>(b)) {
        s.role = QAccessible::ButtonMenu;
        s.name = [] { return fixed("Tools"); };
    } else if (auto* info = qobject_cast<ovInfoButton*>(b)) {
        s.name = [] { return fixed("Chord information"); };
        s.checked = [info] { return info->lit(); };
    }
    return s;
}

Traits littlePlayTraits(ovLittlePlayButton* b) {
    Traits s;
    // The name tells what a press will do, so a playing button reads Pause.
    s.name = [b] { return fixed(b->isPlaying ? "Pause" : "Play"); };
    s.description = [b] { return fixed(b->isLooped ? "Loop on" : "Loop off"); };
    s.press = [b] { b->clickPlay(); };
    s.toggle = [b] { b->clickLoop(); };
    s.toggleName = fixed("Loop");
    return s;
}

// Qt calls this with the object's class name and, on null, with each base class in turn. A
// subclass without its own entry, such as ovToolboxButton, therefore arrives as DrawnButton, and
// drawnButtonTraits tells it apart.
QAccessibleInterface* factory(const QString& className, QObject* o) {
    if (className == QLatin1String("PlasticButtonClass")) {
        auto* b = static_cast<PlasticButtonClass*>(o);
        Traits s;
        s.name = [b] { return b->Caption; };
        s.press = [b] { b->Press(); };
        return new DrawnControlAccessible(b, s);
    }
    if (className == QLatin1String("DrawnButton"))
        return new DrawnControlAccessible(static_cast<DrawnButton*>(o),
                                          drawnButtonTraits(static_cast<DrawnButton*>(o)));
    if (className == QLatin1String("ovHelpButton")) {
        auto* b = static_cast<ovHelpButton*>(o);
        Traits s;
        s.name = [] { return fixed("Help"); };
        s.press = [b] { b->click(); };
        return new DrawnControlAccessible(b, s);
    }
    if (className == QLatin1String("ovLittlePlayButton")) {
        auto* b = static_cast<ovLittlePlayButton*>(o);
        return new DrawnControlAccessible(b, littlePlayTraits(b));
    }
    if (className == QLatin1String("StripeHeader")) {
        auto* h = static_cast<StripeHeader*>(o);
        Traits s;
        s.role = QAccessible::Heading;
        s.name = [h] { return h->caption; };
        return new DrawnControlAccessible(h, s);
    }
    if (className == QLatin1String("BQButtonBar")) {
        // Only the strip behind its buttons: nothing to read or press.
        Traits s;
        s.role = QAccessible::Whitespace;
        return new DrawnControlAccessible(static_cast<QWidget*>(o), s);
    }
    if (className == QLatin1String("bqSpiffyPopup"))
        return new SpiffyPopupAccessible(static_cast<bqSpiffyPopup*>(o));
    return nullptr;
}

} // namespace

namespace ControlAccessibility {

void install() {
    // The static's initializer runs once however many constructors call install, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

void notify(QObject* o, QAccessible::Event e) {
    if (!o || !QAccessible::isActive())
        return;
    QAccessibleEvent event(o, e);
    QAccessible::updateAccessibility(&event);
}

void notifyChecked(QObject* o) {
    if (!o || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    // Marks the checked state as the one that changed, not as its new value, so it is true for
    // going dark as well as lit.
    changed.checked = true;
    QAccessibleStateChangeEvent event(o, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace ControlAccessibility
