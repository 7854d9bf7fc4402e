#include "DrawnControlAccessible.h"
#include <QWidget>

DrawnControlAccessible::DrawnControlAccessible(QWidget* w, Traits traits)
    : QAccessibleWidget(w, traits.role), traits(std::move(traits)) {}

QString DrawnControlAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        if (!own.isEmpty())
            return own;
        const QString fallback = traits.name ? traits.name() : QString();
        return fallback.isEmpty() ? widget()->toolTip() : fallback;
    }
    if (t == QAccessible::Description && traits.description &&
        widget()->accessibleDescription().isEmpty())
        return traits.description();
    return QAccessibleWidget::text(t);
}

QAccessible::State DrawnControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (traits.checked) {
        s.checkable = true;
        s.checked = traits.checked();
    }
    return s;
}

QStringList DrawnControlAccessible::actionNames() const {
    QStringList names;
    if (widget()->isEnabled()) {
        if (traits.press)
            names << pressAction();
        if (traits.toggle)
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

QString DrawnControlAccessible::localizedActionName(const QString& action) const {
    if (action == toggleAction() && !traits.toggleName.isEmpty())
        return traits.toggleName;
    return QAccessibleWidget::localizedActionName(action);
}

void DrawnControlAccessible::doAction(const QString& action) {
    // A disabled button takes no click, so it takes no press either.
    if (!widget()->isEnabled())
        return;
    std::function<void()> run;
    if (action == pressAction())
        run = traits.press;
    else if (action == toggleAction())
        run = traits.toggle;
    if (!run)
        return QAccessibleWidget::doAction(action);
    // Like a click, the press runs from the event loop: a menu or dialog it opens must not hold
    // up the reader's call, and the button may be gone by the time it returns.
    QWidget* w = widget();
    QMetaObject::invokeMethod(
        w,
        [w, run] {
            if (w->isEnabled())
                run();
        },
        Qt::QueuedConnection);
}
