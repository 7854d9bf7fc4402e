#pragma once
// The accessible face of a pop-up: a combo box named by its owner's label (the selected row
// when there is none) whose value and description are the selected row's text as shown. The
// combo box itself announces a change of value, the popup the change of description.
#include <QAccessibleWidget>

class bqSpiffyPopup;

class SpiffyPopupAccessible : public QAccessibleWidget {
public:
    explicit SpiffyPopupAccessible(bqSpiffyPopup* popup);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    bqSpiffyPopup* popup() const;
};
