/*
 * Checks tempo text against two patterns while it is typed and cuts it at the decimal sign when
 * editing ends. Both fixup and tempo go through wholeText, so the number read agrees with the text
 * the field is left with: "12.5" is Intermediate, becomes "12" and counts as 12.
 */
#include "TempoField.h"
#include "platform/NumberText.h"
#include <QLineEdit>
#include <QRegularExpression>

namespace TempoField {
namespace {

// Tempos up to 999 bpm are typed; the metronome's arrows step beyond.
const QString kDigits = QStringLiteral("[0-9]{0,3}");
const QString kDecimalSign = QStringLiteral("[.,]");

class TempoValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return typedState(input); }
    // Called when editing ends on a text that is not Acceptable.
    void fixup(QString& input) const override { input = wholeText(input); }
};

} // namespace

QValidator::State typedState(const QString& text) {
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(kDigits));
    static const QRegularExpression withSign(
        QRegularExpression::anchoredPattern(kDigits + kDecimalSign + QStringLiteral("[0-9]*")));
    if (whole.match(text).hasMatch())
        return QValidator::Acceptable;
    // The pattern is anchored, so a second sign, as in "1.2.3", matches neither expression.
    if (withSign.match(text).hasMatch())
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

QString wholeText(const QString& text) {
    static const QRegularExpression sign(kDecimalSign);
    const qsizetype at = text.indexOf(sign);
    return at < 0 ? text : text.left(at);
}

int tempo(const QString& text) {
    return platform::toInt32(platform::Val(wholeText(text)));
}

void install(QLineEdit* field) {
    // The line edit does not take ownership of a validator, so the field is made its parent and
    // deletes it.
    field->setValidator(new TempoValidator(field));
}

} // namespace TempoField
