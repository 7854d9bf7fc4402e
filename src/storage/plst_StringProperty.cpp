/*
 * Writes the text as a string element and records the node as written.
 */
#include "plst_StringProperty.h"
#include "plst_XmlText.h"

void plst_StringProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                               int) const {
    out.textElement("<string>", myValue, "</string>");
    recordWritten(visited);
}
