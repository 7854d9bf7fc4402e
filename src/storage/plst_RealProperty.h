#pragma once
// A double node, written in the shortest decimal text that reads back as the same double.
#include "plst_PropertyCore.h"

class plst_RealProperty : public plst_PropertyCore {
public:
    explicit plst_RealProperty(double value) : myValue(value) {}

    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    QString GetValueAsString() const override;
    QString GetTypeAsString() const override { return QStringLiteral("real"); }

    double GetValue() const { return myValue; }
    void SetValue(double value) { myValue = value; }

private:
    double myValue;
};
