#include "plst_BooleanProperty.h"

void plst_BooleanProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    out += myValue ? QStringView(u"<true/>") : QStringView(u"<false/>");
    recordWritten(visited);
}
