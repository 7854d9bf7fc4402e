#include "plst_RealProperty.h"
#include "platform/NumberText.h"

QString plst_RealProperty::GetValueAsString() const {
    return platform::numberText(myValue);
}

void plst_RealProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    out += QStringView(u"<real>");
    out += platform::numberText(myValue);
    out += QStringView(u"</real>");
    recordWritten(visited);
}
