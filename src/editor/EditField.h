#pragma once
// A one-line text field that reports the loss of the keyboard focus.
#include <QLineEdit>

class EditField : public QLineEdit {
    Q_OBJECT
public:
    explicit EditField(QWidget* parent = nullptr) : QLineEdit(parent) {}

Q_SIGNALS:
    void LostFocus();

protected:
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        Q_EMIT LostFocus();
    }
};
