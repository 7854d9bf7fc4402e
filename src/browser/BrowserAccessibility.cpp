/*
 * Gives Qt's accessibility layer an adapter for each of two custom controls and a factory that
 * picks between them by class name. The adapters keep no copy of what they report: they read the
 * control at each question, so the answers follow what is shown. Changes go the other way, through
 * the strip's moveTo, and only while the strip is enabled.
 */
#include "BrowserAccessibility.h"
#include "ovKeyboardCanvas.h"
#include "ovOctaveControl.h"
#include <QAccessibleWidget>

namespace {

class KeyboardAccessible : public QAccessibleWidget {
public:
    explicit KeyboardAccessible(ovKeyboardCanvas* kk)
        : QAccessibleWidget(kk, QAccessible::Canvas) {}

    QString text(QAccessible::Text t) const override {
        // The cast holds because the factory makes this adapter only for an object of that class
        // name.
        const auto* kk = static_cast<const ovKeyboardCanvas*>(widget());
        switch (t) {
        case QAccessible::Name:
            return kk->accessibleName().isEmpty() ? QStringLiteral("Keyboard")
                                                  : kk->accessibleName();
        case QAccessible::Description:
            return kk->accessibleSummary();
        case QAccessible::Value:
            return kk->shownNotes();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

class OctaveAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit OctaveAccessible(ovOctaveControl* strip)
        : QAccessibleWidget(strip, QAccessible::Slider) {}

    // With two base classes the value interface lies at another address than the start of the
    // object. The cast has to come before the pointer turns into void*, which no longer knows its
    // type.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return strip()->accessibleName().isEmpty() ? QStringLiteral("Octaves")
                                                       : strip()->accessibleName();
        case QAccessible::Value:
            // The end is inclusive: a start of 4 with a range of 3 reads "4 to 6".
            return QStringLiteral("%1 to %2")
                .arg(strip()->getStart())
                .arg(strip()->getStart() + strip()->highlightRange - 1);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << increaseAction() << decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }

    // A client may send an action it learned of before the strip was disabled, so the state is
    // asked again here.
    void doAction(const QString& action) override {
        if (!widget()->isEnabled())
            return;
        if (action == increaseAction())
            strip()->moveTo(strip()->getStart() + 1);
        else if (action == decreaseAction())
            strip()->moveTo(strip()->getStart() - 1);
        else
            QAccessibleWidget::doAction(action);
    }

    QVariant currentValue() const override { return strip()->getStart(); }
    void setCurrentValue(const QVariant& value) override {
        if (widget()->isEnabled())
            strip()->moveTo(value.toInt());
    }
    // The highest start at which the whole highlighted range still fits: with 10 cells and a range
    // of 3 it would be 7, covering cells 7 to 9.
    QVariant maximumValue() const override {
        return ovOctaveControl::kCells - strip()->highlightRange;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ovOctaveControl* strip() const { return static_cast<ovOctaveControl*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* o) {
    if (className == QLatin1String("ovKeyboardCanvas"))
        return new KeyboardAccessible(static_cast<ovKeyboardCanvas*>(o));
    if (className == QLatin1String("ovOctaveControl"))
        return new OctaveAccessible(static_cast<ovOctaveControl*>(o));
    // Null lets Qt go on to its other factories and then to the parent class's name.
    return nullptr;
}

} // namespace

namespace BrowserAccessibility {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

} // namespace BrowserAccessibility
