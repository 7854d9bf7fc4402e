#pragma once
// The accessible face of a drawn control: a role, the name it has when its owner gives none
// and, for buttons, a press action that does what a completed click does and, where the button
// has a second switch, a toggle action. Actions run from the event loop, as clicks do; a
// disabled control offers none.
#include <QAccessibleWidget>
#include <functional>
#include <optional>

class DrawnControlAccessible : public QAccessibleWidget {
public:
    struct Traits {
        QAccessible::Role role = QAccessible::Button;
        // The name when the widget has no accessible name of its own.
        std::function<QString()> name;
        // Optional description; the tool tip when none.
        std::function<QString()> description;
        std::function<void()> press;
        std::function<void()> toggle;
        QString toggleName;
        // Set for buttons that stay lit: whether they are lit now.
        std::function<bool()> checked;
    };

    DrawnControlAccessible(QWidget* w, Traits traits);

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return traits.role; }
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    QString localizedActionName(const QString& action) const override;
    void doAction(const QString& action) override;

private:
    Traits traits;
};
