/*
 * Holds one bool that SetValue changes in place, so everyone sharing the node sees the new value.
 * GetValueAsString gives the plain word, without the tag that GetValueAsXMLElement writes.
 */
#pragma once
// A Boolean node, written as an empty "true" or "false" element.
#include "plst_PropertyCore.h"

class plst_BooleanProperty : public plst_PropertyCore {
public:
    // Explicit, because numbers and pointers convert to bool and could otherwise become a node
    // unnoticed.
    explicit plst_BooleanProperty(bool value) : myValue(value) {}

    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    QString GetValueAsString() const override {
        return myValue ? QStringLiteral("true") : QStringLiteral("false");
    }
    QString GetTypeAsString() const override { return QStringLiteral("boolean"); }

    bool GetValue() const { return myValue; }
    void SetValue(bool value) { myValue = value; }

private:
    bool myValue;
};
