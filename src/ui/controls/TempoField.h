#pragma once
// A text field that holds a tempo in whole beats per minute. Up to three digits are typed. A
// decimal sign may follow them, a point or a comma as numbers are written in one country or
// another, but the tempo is the whole number before it: the sign never joins the digits around
// it, and the field shows that whole number once editing ends.
#include <QString>
#include <QValidator>

class QLineEdit;

namespace TempoField {

// Acceptable: up to three digits, or none. Intermediate: such digits, a decimal sign and any
// digits after it, which the end of editing cuts off. Invalid: anything else, which typing and
// pasting refuse.
QValidator::State typedState(const QString& text);

// The text before its first decimal sign.
QString wholeText(const QString& text);

// The beats per minute a field's text stands for: the whole number before a decimal sign, 0
// when there is none. The program itself may write more than three digits.
int tempo(const QString& text);

// Holds the field's typing and pasting to typedState and leaves wholeText when editing ends.
void install(QLineEdit* field);

} // namespace TempoField
