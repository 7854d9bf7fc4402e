#include "plst_RealProperty.h"
#include "platform/NumberText.h"

QString plst_RealProperty::GetValueAsString() const {
    return platform::numberText(myValue);
}

void plst_RealProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    out += QLatin1StringView("<real>");
    out += platform::numberText(myValue);
    out += QLatin1StringView("</real>");
    recordWritten(visited);
}
