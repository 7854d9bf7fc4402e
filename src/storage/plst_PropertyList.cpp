#include "plst_PropertyList.h"
#include "plst_VisitedSet.h"
#include "plst_XmlReader.h"
#include "plst_XmlText.h"

plst_PropertyList::plst_PropertyList() : myRoot(std::make_shared<plst_DictProperty>()) {}

plst_PropertyList::plst_PropertyList(const QString& text, QString* error)
    : myRoot(plst_XmlReader::read(text, error)) {
    if (!myRoot)
        myRoot = std::make_shared<plst_DictProperty>();
}

plst_PropertyList plst_PropertyList::fromUtf8(const QByteArray& bytes, QString* error) {
    plst_PropertyList list;
    if (auto root = plst_XmlReader::readUtf8(bytes, error))
        list.myRoot = std::move(root);
    return list;
}

void plst_PropertyList::Clear() {
    myRoot = std::make_shared<plst_DictProperty>();
}

namespace {
// The size of the last text written, so that the next write, most often of much the same
// tree, allocates once.
qsizetype textSizeHint = 4096;
} // namespace

QString plst_PropertyList::GetXMLString() const {
    QString out;
    out.reserve(textSizeHint);
    out += plst_XmlText::declaration();
    out += plst_XmlText::kEndOfLine;
    out += plst_XmlText::doctypeLine();
    out += plst_XmlText::kEndOfLine;
    out += QLatin1StringView("<plist version=\"1.0\">");
    out += plst_XmlText::kEndOfLine;
    plst_VisitedSet visited;
    visited.insert(myRoot.get());
    myRoot->GetValueAsXMLElement(out, &visited, 1);
    out += plst_XmlText::kEndOfLine;
    out += QLatin1StringView("</plist>");
    textSizeHint = out.size() + out.size() / 8;
    return out;
}
