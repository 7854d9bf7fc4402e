#include "plst_DataProperty.h"
#include "platform/Base64.h"
#include "plst_XmlText.h"
#include <algorithm>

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
    // Lines of sixty, the last one shorter (empty when the text fills its lines exactly). A
    // line never ends between the two halves of a surrogate pair: the writer would drop both.
    const qsizetype n = myData.size();
    qsizetype start = 0;
    while (true) {
        const qsizetype remaining = n - start;
        qsizetype take = std::min(remaining, kPiece);
        if (take == kPiece && start + take < n && myData[start + take - 1].isHighSurrogate() &&
            myData[start + take].isLowSurrogate())
            --take;
        out.tabs(level);
        out.escaped(QStringView(myData).mid(start, take));
        out.endOfLine();
        start += take;
        if (remaining < kPiece)
            break;
    }
    out.tabs(level - 1);
    out.raw("</data>");
    recordWritten(visited);
}
