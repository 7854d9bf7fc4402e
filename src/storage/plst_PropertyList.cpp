/*
 * Wraps a root dictionary that is never null, as a failed read falls back to an empty one. Output
 * goes into one buffer: the header, the tree, then the closing tag. The buffer's starting size
 * comes from the last text read or written, with an eighth added as headroom.
 */
#include "plst_PropertyList.h"
#include "plst_VisitedSet.h"
#include "plst_XmlReader.h"
#include "plst_XmlText.h"

plst_PropertyList::plst_PropertyList() : myRoot(std::make_shared<plst_DictProperty>()) {}

plst_PropertyList::plst_PropertyList(const QString& text, QString* error)
    : myRoot(plst_XmlReader::read(text, error)), myTextSizeHint(text.size() + text.size() / 8) {
    if (!myRoot)
        myRoot = std::make_shared<plst_DictProperty>();
}

plst_PropertyList plst_PropertyList::fromUtf8(const QByteArray& bytes, QString* error) {
    plst_PropertyList list;
    if (auto root = plst_XmlReader::readUtf8(bytes, error))
        list.myRoot = std::move(root);
    list.myTextSizeHint = bytes.size() + bytes.size() / 8;
    return list;
}

void plst_PropertyList::Clear() {
    myRoot = std::make_shared<plst_DictProperty>();
}

QByteArray plst_PropertyList::GetXMLUtf8() const {
    plst_XmlText out(myTextSizeHint);
    out.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.endOfLine();
    out.raw("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
    out.endOfLine();
    out.raw("<plist version=\"1.0\">");
    out.endOfLine();
    plst_VisitedSet visited;
    // Entered up front, so a node below that leads back to the root does not write it again.
    visited.insert(myRoot.get());
    myRoot->GetValueAsXMLElement(out, &visited, 1);
    out.endOfLine();
    out.raw("</plist>");
    // A text of 8000 bytes leaves a hint of 9000.
    myTextSizeHint = out.size() + out.size() / 8;
    return out.take();
}

QString plst_PropertyList::GetXMLString() const {
    return QString::fromUtf8(GetXMLUtf8());
}
