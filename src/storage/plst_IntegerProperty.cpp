#include "plst_IntegerProperty.h"
#include "plst_XmlText.h"

void plst_IntegerProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    out += QStringView(u"<integer>");
    plst_XmlText::appendInteger(out, myValue);
    out += QStringView(u"</integer>");
    recordWritten(visited);
}
