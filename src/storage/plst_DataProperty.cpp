#include "plst_DataProperty.h"
#include "platform/Base64.h"
#include "plst_XmlText.h"

QByteArray plst_DataProperty::GetDecodedValueAsString() const {
    return platform::base64Decode(myData);
}

void plst_DataProperty::SetValue(const QString& text, bool isBase64) {
    myData = isBase64 ? RemoveWhiteSpace(text) : platform::base64Encode(text.toUtf8());
}

void plst_DataProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited,
                                             int level) const {
    constexpr qsizetype kPiece = 60;
    out += QStringView(u"<data>");
    out += plst_XmlText::kEndOfLine;
    const qsizetype n = myData.size();
    for (qsizetype k = 0; k <= n / kPiece; ++k) {
        plst_XmlText::appendTabs(out, level);
        plst_XmlText::appendEscaped(out, QStringView(myData).mid(k * kPiece, kPiece));
        out += plst_XmlText::kEndOfLine;
    }
    plst_XmlText::appendTabs(out, level - 1);
    out += QStringView(u"</data>");
    recordWritten(visited);
}
