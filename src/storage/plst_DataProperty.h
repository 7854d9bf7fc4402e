#pragma once
// A data node. It holds Base64 text, which it neither checks nor decodes until asked.
#include "plst_PropertyCore.h"
#include <QByteArray>

class plst_DataProperty : public plst_PropertyCore {
public:
    plst_DataProperty(const QString& text, bool isBase64) { SetValue(text, isBase64); }

    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    // The stored Base64 text exactly as held.
    QString GetValueAsString() const override { return myData; }
    QString GetTypeAsString() const override { return QStringLiteral("data"); }

    // The stored text decoded (line breaks and blanks skipped).
    QByteArray GetDecodedValueAsString() const;
    // isBase64: the text is Base64 already and is kept without white space; otherwise its UTF-8
    // bytes are encoded in lines of 76 characters.
    void SetValue(const QString& text, bool isBase64);

private:
    QString myData;
};
