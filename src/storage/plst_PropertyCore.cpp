/*
 * Supplies the defaults a plain node inherits and the search that containers share. The defaults
 * write nothing, give empty text and contain nothing. The duplicate guard runs the virtual
 * containment search with a fresh visited set, and a container's override can hand that to the
 * iterative walk, which sees the tree through childCount and childAt.
 */
#include "plst_PropertyCore.h"
#include "plst_VisitedSet.h"
#include <vector>

void plst_PropertyCore::GetValueAsXMLElement(plst_XmlText&, plst_VisitedSet*, int) const {}

QString plst_PropertyCore::GetValueAsString() const {
    return QString();
}

QString plst_PropertyCore::GetTypeAsString() const {
    return QString();
}

bool plst_PropertyCore::Contains(const plst_PropertyCore* node) const {
    plst_VisitedSet visited;
    return Contains(node, &visited);
}

bool plst_PropertyCore::Contains(const plst_PropertyCore*, plst_VisitedSet*) const {
    return false;
}

const plst_PropertyCore* plst_PropertyCore::childAt(int) const {
    return nullptr;
}

void plst_PropertyCore::recordWritten(plst_VisitedSet* visited) const {
    if (visited)
        visited->insert(this);
}

QString plst_PropertyCore::RemoveWhiteSpace(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Other blanks, such as a no-break space, are kept.
        if (u != u'\n' && u != u'\r' && u != u'\t' && u != u' ')
            out.append(c);
    }
    return out;
}

bool plst_PropertyCore::guardRefuses(const plst_PropertyCore* node) const {
    // A null node is not refused, and a count of zero proves without a search that no container
    // holds the node.
    if (node == nullptr || node->myHolders == 0)
        return false;
    return Contains(node);
}

bool plst_PropertyCore::searchChildren(const plst_PropertyCore* node,
                                       plst_VisitedSet* visited) const {
    if (visited == nullptr)
        return false;
    // Depth first in child order, exactly as a recursive search would go, but with an explicit
    // stack so that no tree, however deep or cyclic, can exhaust the call stack.
    struct Frame {
        const plst_PropertyCore* container;
        int count;
        int next;
    };
    std::vector<Frame> stack;
    stack.push_back({this, childCount(), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.count) {
            stack.pop_back();
            continue;
        }
        // The position advances before the push below, which may reallocate the stack and leave
        // top dangling.
        const plst_PropertyCore* child = top.container->childAt(top.next++);
        if (child == nullptr)
            continue;
        if (child == node)
            return true;
        // A node seen before is not entered again, so shared branches are searched once and cycles
        // end.
        if (visited->insert(child) && child->childCount() > 0)
            stack.push_back({child, child->childCount(), 0});
    }
    return false;
}
