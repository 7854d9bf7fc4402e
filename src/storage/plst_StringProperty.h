/*
 * Holds one text, possibly empty, that can be replaced and is written as a single XML element.
 */
#pragma once
// A text node; its text is read back with GetValueAsString.
#include "plst_PropertyCore.h"

class plst_StringProperty : public plst_PropertyCore {
public:
    explicit plst_StringProperty(const QString& value) : myValue(value) {}

    // The level is ignored, as the element adds no indentation of its own.
    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    QString GetValueAsString() const override { return myValue; }
    QString GetTypeAsString() const override { return QStringLiteral("string"); }

    void SetValue(const QString& value) { myValue = value; }

private:
    QString myValue;
};
