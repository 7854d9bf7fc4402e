#include "DrawnControlAccessible.h"
#include <QWidget>

DrawnControlAccessible::DrawnControlAccessible(QWidget* w, Spec spec)
    : QAccessibleWidget(w, spec.role), spec(std::move(spec)) {}

QString DrawnControlAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        if (!own.isEmpty())
            return own;
        const QString fallback = spec.name ? spec.name() : QString();
        return fallback.isEmpty() ? widget()->toolTip() : fallback;
    }
    if (t == QAccessible::Description && spec.description &&
        widget()->accessibleDescription().isEmpty())
        return spec.description();
    return QAccessibleWidget::text(t);
}

QAccessible::State DrawnControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (spec.checked) {
        s.checkable = true;
        s.checked = spec.checked();
    }
    return s;
}

QStringList DrawnControlAccessible::actionNames() const {
    QStringList names;
    if (widget()->isEnabled()) {
        if (spec.press)
            names << pressAction();
        if (spec.toggle)
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

QString DrawnControlAccessible::localizedActionName(const QString& action) const {
    if (action == toggleAction() && !spec.toggleName.isEmpty())
        return spec.toggleName;
    return QAccessibleWidget::localizedActionName(action);
}

void DrawnControlAccessible::doAction(const QString& action) {
    // A disabled button takes no click, so it takes no press either.
    if (!widget()->isEnabled())
        return;
    std::function<void()> run;
    if (action == pressAction())
        run = spec.press;
    else if (action == toggleAction())
        run = spec.toggle;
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
