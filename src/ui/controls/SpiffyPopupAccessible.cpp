#include "SpiffyPopupAccessible.h"
#include "bqSpiffyPopup.h"

SpiffyPopupAccessible::SpiffyPopupAccessible(bqSpiffyPopup* popup)
    : QAccessibleWidget(popup, QAccessible::ComboBox) {}

bqSpiffyPopup* SpiffyPopupAccessible::popup() const {
    return static_cast<bqSpiffyPopup*>(widget());
}

QString SpiffyPopupAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: {
        const QString label = widget()->accessibleName();
        return label.isEmpty() ? popup()->currentText() : label;
    }
    case QAccessible::Value:
        // As shown: a reader says what a sighted user sees.
        return popup()->currentText();
    case QAccessible::Description: {
        // The desktop's bridge passes no value text of a combo box on, so the selection is the
        // description too.
        const QString own = widget()->accessibleDescription();
        return own.isEmpty() ? popup()->currentText() : own;
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList SpiffyPopupAccessible::actionNames() const {
    QStringList names;
    if (widget()->isEnabled())
        names << showMenuAction() << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void SpiffyPopupAccessible::doAction(const QString& action) {
    if (!widget()->isEnabled())
        return;
    // A click opens the list of rows, whichever of the two the reader asks for.
    if (action == showMenuAction() || action == pressAction())
        popup()->showPopup();
    else
        QAccessibleWidget::doAction(action);
}
