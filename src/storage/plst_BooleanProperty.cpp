/*
 * Writes the bare tag; the enclosing array adds the tabs before it and the line end after.
 */
#include "plst_BooleanProperty.h"
#include "plst_XmlText.h"

void plst_BooleanProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                                int) const {
    if (myValue)
        out.raw("<true/>");
    else
        out.raw("<false/>");
    recordWritten(visited);
}
