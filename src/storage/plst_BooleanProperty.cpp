#include "plst_BooleanProperty.h"

void plst_BooleanProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    out += myValue ? QLatin1StringView("<true/>") : QLatin1StringView("<false/>");
    recordWritten(visited);
}
