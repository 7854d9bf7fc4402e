/*
 * Turns a typed duration into a whole count plus a fraction, and such values back into text. parse
 * picks one of three readers by the signs in the text: one slash means a fraction, else one point
 * means a decimal, and the rest is read as a plain number. Each reader also produces the text in
 * normal form. The caller's variables change only when the reader succeeds.
 */
#include "ovBeats.h"
#include "NumberText.h"
#include <QStringList>
#include <cmath>
#include <optional>

namespace ovBeats {
namespace {

// The integer of the number at the start of a text, or nothing when it leaves the 32-bit range.
std::optional<std::int32_t> leadingInt(const QString& text) {
    const double v = std::trunc(platform::Val(text));
    // Written as a negated range test so that NaN fails it as well; converting a value outside the
    // range would be undefined.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

QString fractionText(std::int32_t whole, std::int32_t num, std::int32_t denom) {
    const QString fraction = QString::number(num) + QLatin1Char('/') + QString::number(denom);
    return whole == 0 ? fraction : QString::number(whole) + QLatin1Char(' ') + fraction;
}

bool isTypedDenominator(std::int32_t d) {
    return d == 2 || d == 3 || d == 4 || d == 8 || d == 16;
}

bool parseFraction(const QString& text, MixedBeats& out, QString& normalised) {
    const QStringList slash = text.split(QLatin1Char('/'));
    const QStringList space = text.split(QLatin1Char(' '));
    std::optional<std::int32_t> w = 0, n, d;
    // Index 1 exists because parse comes here only for a text with exactly one slash.
    d = leadingInt(slash[1]);
    // "1 3/4" splits at its blank into whole 1, numerator 3 and denominator 4. Without a blank the
    // whole count stays 0.
    if (space.size() == 2) {
        w = leadingInt(space[0]);
        if (!w || *w < 1)
            return false;
        n = leadingInt(space[1].split(QLatin1Char('/'))[0]);
        if (!n || !d || *n == *d)
            return false; // a fraction of one whole is written as the next whole count
    } else {
        n = leadingInt(slash[0]);
    }
    if (!n || !d || *n < 1 || *d < 1)
        return false;
    std::int64_t num = *n, den = *d;
    if (!isTypedDenominator(*d)) {
        // Other denominators become sixteenths, rounded up: 5/6 gives 80/6 = 13.33, so 14/16.
        // Rounding up also keeps a tiny fraction such as 1/100 from becoming 0. The product is
        // 64-bit and cannot overflow.
        num = static_cast<std::int64_t>(std::ceil(static_cast<double>(num * 16) / den));
        den = 16;
        if (num > 2147483647)
            return false;
    }
    MixedBeats b{*w, static_cast<std::int32_t>(num), static_cast<std::int32_t>(den)};
    // 4/4 is stored as 1/1 and written "1". Rounding can lead here too: 99/100 becomes 16/16.
    if (b.whole == 0 && b.num == b.denom) {
        b.num = 1;
        b.denom = 1;
        normalised = QStringLiteral("1");
    } else {
        normalised = fractionText(b.whole, b.num, b.denom);
    }
    out = b;
    return true;
}

bool parseDecimal(const QString& text, MixedBeats& out, QString& normalised) {
    const QStringList fields = text.split(QLatin1Char('.'));
    const std::optional<std::int32_t> w = leadingInt(fields[0]);
    const double f = platform::Val(QStringLiteral("0.") + fields[1]);
    struct Row {
        double value;
        std::int32_t num, denom;
    };
    // Only these five fractions are accepted: "1.66" gives 1 2/3, while "1.4" matches no row and
    // is refused.
    static const Row rows[] = {{0.25, 1, 4}, {0.33, 1, 3}, {0.5, 1, 2}, {0.66, 2, 3}, {0.75, 3, 4}};
    for (const Row& r : rows) {
        if (f != r.value)
            continue;
        if (!w || *w < 0)
            return false;
        out = MixedBeats{*w, r.num, r.denom};
        normalised = fractionText(out.whole, out.num, out.denom);
        return true;
    }
    return false;
}

bool parsePlain(const QString& text, MixedBeats& out, QString& normalised) {
    const double v = platform::Val(text);
    // Refuses zero and negative values, and NaN too, since it compares false.
    if (!(v > 0.0))
        return false;
    const double n = std::ceil(v);
    if (n > 2147483647.0)
        return false;
    // Numerator 0 over 1 stands for no fraction, which format shows as the whole count alone.
    out = MixedBeats{static_cast<std::int32_t>(n), 0, 1};
    normalised = QString::number(out.whole);
    return true;
}

} // namespace

bool parse(const QString& typed, MixedBeats& beats, QString& normalisedText) {
    // The comma is the decimal sign of most of Europe and has no other use in a duration.
    QString text = typed;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    MixedBeats parsed;
    QString normalised;
    bool ok;
    // The slash is tested first, so a text with both a slash and a point is read as a fraction.
    if (text.count(QLatin1Char('/')) == 1)
        ok = parseFraction(text, parsed, normalised);
    else if (text.count(QLatin1Char('.')) == 1)
        ok = parseDecimal(text, parsed, normalised);
    else
        ok = parsePlain(text, parsed, normalised);
    if (!ok)
        return false;
    beats = parsed;
    normalisedText = normalised;
    return true;
}

QString format(std::int32_t whole, std::int32_t num, std::int32_t denom) {
    // A single beat stored as 0 and 1/1 prints as "1", not "1/1".
    if (whole == 0)
        return denom == 1 ? QString::number(num) : fractionText(0, num, denom);
    if (num < 1)
        return QString::number(whole);
    return fractionText(whole, num, denom);
}

bool isPlayable(std::int32_t whole, std::int32_t num, std::int32_t denom) {
    // A denominator of at least 1 lets the fraction be divided out.
    return whole >= 0 && num >= 0 && denom >= 1;
}

} // namespace ovBeats
