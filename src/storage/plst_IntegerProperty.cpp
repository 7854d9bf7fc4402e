/*
 * Writes the number between integer tags, then records the node in the visited set, if given.
 */
#include "plst_IntegerProperty.h"
#include "plst_XmlText.h"

void plst_IntegerProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                                int) const {
    out.raw("<integer>");
    out.integer(myValue);
    out.raw("</integer>");
    recordWritten(visited);
}
