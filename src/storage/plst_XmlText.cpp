#include "plst_XmlText.h"

namespace plst_XmlText {

QLatin1StringView declaration() {
    return QLatin1StringView("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

QLatin1StringView doctypeLine() {
    return QLatin1StringView("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
}

QLatin1StringView loopComment() {
    return QLatin1StringView(
        "<!--ERROR: A loop was detected and avoided in the plist structure!-->");
}

void appendTabs(QString& out, int count) {
    static constexpr char16_t tabs[] = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr int kTabs = 16;
    for (; count > kTabs; count -= kTabs)
        out += QStringView(tabs, kTabs);
    if (count > 0)
        out += QStringView(tabs, count);
}

void appendInteger(QString& out, int value) {
    char16_t digits[12];
    int n = 0;
    // Work on the magnitude as unsigned so that the most negative value needs no special case.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : value;
    do {
        digits[11 - n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[11 - n++] = u'-';
    out += QStringView(digits + 12 - n, n);
}

namespace {
enum class Kind { Plain, Escape, Drop, Pair };

inline Kind kindOf(QStringView text, qsizetype i) {
    const char16_t u = text[i].unicode();
    if (u >= 0x20 && u < 0xD800) {
        if (u == u'&' || u == u'<' || u == u'>')
            return Kind::Escape;
        return Kind::Plain;
    }
    if (u == u'\t' || u == u'\n')
        return Kind::Plain;
    if (u == u'\r')
        return Kind::Escape;
    if (u < 0x20)
        return Kind::Drop;
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (i + 1 < text.size() && text[i + 1].unicode() >= 0xDC00 &&
            text[i + 1].unicode() <= 0xDFFF)
            return Kind::Pair;
        return Kind::Drop;
    }
    if (u >= 0xDC00 && u <= 0xDFFF)
        return Kind::Drop; // a low surrogate without its high half
    if (u == 0xFFFE || u == 0xFFFF)
        return Kind::Drop;
    return Kind::Plain;
}
} // namespace

void appendEscaped(QString& out, QStringView text) {
    qsizetype runStart = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const Kind kind = kindOf(text, i);
        if (kind == Kind::Plain) {
            ++i;
            continue;
        }
        if (kind == Kind::Pair) {
            i += 2;
            continue;
        }
        out += text.mid(runStart, i - runStart);
        if (kind == Kind::Escape) {
            switch (text[i].unicode()) {
            case u'&':
                out += QStringView(u"&amp;");
                break;
            case u'<':
                out += QStringView(u"&lt;");
                break;
            case u'>':
                out += QStringView(u"&gt;");
                break;
            default:
                out += QStringView(u"&#13;");
                break;
            }
        }
        ++i;
        runStart = i;
    }
    out += text.mid(runStart, n - runStart);
}

QString storable(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Kind kind = kindOf(text, i);
        if (kind == Kind::Drop)
            continue;
        out += text[i];
        if (kind == Kind::Pair)
            out += text[++i];
    }
    return out;
}

void appendTextElement(QString& out, QStringView name, QStringView text) {
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    appendEscaped(out, text);
    out += QStringView(u"</");
    out += name;
    out += QLatin1Char('>');
}

} // namespace plst_XmlText
