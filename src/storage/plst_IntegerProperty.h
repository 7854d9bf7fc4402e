/*
 * Holds one int that can be read, replaced, turned into decimal text or written as an XML element.
 */
#pragma once
// A 32-bit signed integer node.
#include "plst_PropertyCore.h"

class plst_IntegerProperty : public plst_PropertyCore {
public:
    explicit plst_IntegerProperty(int value) : myValue(value) {}

    // The level goes unused, since the element has no nested lines.
    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    QString GetValueAsString() const override { return QString::number(myValue); }
    QString GetTypeAsString() const override { return QStringLiteral("integer"); }

    int GetValue() const { return myValue; }
    void SetValue(int value) { myValue = value; }

private:
    int myValue;
};
