#include "plst_DataProperty.h"
#include "platform/Base64.h"
#include "plst_XmlText.h"

QByteArray plst_DataProperty::GetDecodedValueAsString() const {
    return platform::base64Decode(myData);
}

void plst_DataProperty::SetValue(const QString& text, bool isBase64) {
    myData = isBase64 ? RemoveWhiteSpace(text) : platform::base64Encode(text.toUtf8());
}

void plst_DataProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                             int level) const {
    constexpr qsizetype kPiece = 60;
    out.raw("<data>");
    out.endOfLine();
    const qsizetype n = myData.size();
    for (qsizetype k = 0; k <= n / kPiece; ++k) {
        out.tabs(level);
        out.escaped(QStringView(myData).mid(k * kPiece, kPiece));
        out.endOfLine();
    }
    out.tabs(level - 1);
    out.raw("</data>");
    recordWritten(visited);
}
