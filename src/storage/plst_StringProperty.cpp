#include "plst_StringProperty.h"
#include "plst_XmlText.h"

void plst_StringProperty::GetValueAsXMLElement(QString& out, plst_VisitedSet* visited, int) const {
    plst_XmlText::appendTextElement(out, QStringView(u"string"), myValue);
    recordWritten(visited);
}
