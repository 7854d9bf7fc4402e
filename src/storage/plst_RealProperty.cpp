/*
 * Formats the value through the same function for plain text and for the XML element, so the two
 * agree; writing also records the node.
 */
#include "plst_RealProperty.h"
#include "platform/NumberText.h"
#include "plst_XmlText.h"

QString plst_RealProperty::GetValueAsString() const {
    return platform::numberText(myValue);
}

void plst_RealProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                             int) const {
    out.raw("<real>");
    out.ascii(platform::numberText(myValue));
    out.raw("</real>");
    recordWritten(visited);
}
