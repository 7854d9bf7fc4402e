#include "plst_IntegerProperty.h"

void plst_IntegerProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    out += QLatin1StringView("<integer>");
    out += QString::number(myValue);
    out += QLatin1StringView("</integer>");
    recordWritten(visited);
}
