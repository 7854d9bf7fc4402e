/*
 * Keeps the items in a vector and turns the callers' 1-based positions into its 0-based indexes.
 * Scalars are wrapped in a new node, while a ready-made node must first pass guardRefuses; both
 * then go through appendNode or insertNode. Those two call retain for an item that enters, and
 * Remove, Clear and the destructor call release for one that leaves, so the calls must stay
 * paired.
 */
#include "plst_ArrayProperty.h"
#include "plst_BooleanProperty.h"
#include "plst_DateProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_RealProperty.h"
#include "plst_StringProperty.h"
#include "plst_VisitedSet.h"
#include "plst_XmlText.h"

plst_ArrayProperty::~plst_ArrayProperty() {
    for (const plst_Node& item : myItems)
        release(item.get());
}

void plst_ArrayProperty::appendNode(plst_Node node) {
    // Has to come before the move, which leaves node empty.
    retain(node.get());
    myItems.push_back(std::move(node));
}

// The position must already be checked, since the iterator sum is undefined outside the vector.
// With three items, position 2 gives begin() + 1: the new node becomes second and the old second
// one third.
void plst_ArrayProperty::insertNode(int position, plst_Node node) {
    retain(node.get());
    myItems.insert(myItems.begin() + (position - 1), std::move(node));
}

void plst_ArrayProperty::Append(int value) {
    appendNode(std::make_shared<plst_IntegerProperty>(value));
}
void plst_ArrayProperty::Append(const QString& value) {
    appendNode(std::make_shared<plst_StringProperty>(value));
}
void plst_ArrayProperty::Append(double value) {
    appendNode(std::make_shared<plst_RealProperty>(value));
}
void plst_ArrayProperty::Append(bool value) {
    appendNode(std::make_shared<plst_BooleanProperty>(value));
}
void plst_ArrayProperty::Append(platform::DateRef value) {
    appendNode(std::make_shared<plst_DateProperty>(std::move(value)));
}
void plst_ArrayProperty::Append(const plst_Node& node) {
    if (!guardRefuses(node.get()))
        appendNode(node);
}

void plst_ArrayProperty::Insert(int position, int value) {
    if (validPosition(position))
        insertNode(position, std::make_shared<plst_IntegerProperty>(value));
}
void plst_ArrayProperty::Insert(int position, const QString& value) {
    if (validPosition(position))
        insertNode(position, std::make_shared<plst_StringProperty>(value));
}
void plst_ArrayProperty::Insert(int position, double value) {
    if (validPosition(position))
        insertNode(position, std::make_shared<plst_RealProperty>(value));
}
void plst_ArrayProperty::Insert(int position, bool value) {
    if (validPosition(position))
        insertNode(position, std::make_shared<plst_BooleanProperty>(value));
}
void plst_ArrayProperty::Insert(int position, platform::DateRef value) {
    if (validPosition(position))
        insertNode(position, std::make_shared<plst_DateProperty>(std::move(value)));
}
void plst_ArrayProperty::Insert(int position, const plst_Node& node) {
    if (validPosition(position) && !guardRefuses(node.get()))
        insertNode(position, node);
}

plst_Node plst_ArrayProperty::GetItem(int position) const {
    return validPosition(position) ? myItems[static_cast<std::size_t>(position - 1)] : nullptr;
}

void plst_ArrayProperty::Remove(int position) {
    if (!validPosition(position))
        return;
    auto it = myItems.begin() + (position - 1);
    // Comes before erase, which drops the array's own pointer and may destroy the node.
    release(it->get());
    myItems.erase(it);
}

void plst_ArrayProperty::Clear() {
    for (const plst_Node& item : myItems)
        release(item.get());
    myItems.clear();
}

// Takes a 0-based index and, unlike GetItem, does not check it: the caller keeps it below
// childCount().
const plst_PropertyCore* plst_ArrayProperty::childAt(int index0) const {
    return myItems[static_cast<std::size_t>(index0)].get();
}

bool plst_ArrayProperty::Contains(const plst_PropertyCore* node, plst_VisitedSet* visited) const {
    return searchChildren(node, visited);
}

void plst_ArrayProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                              int level) const {
    plst_VisitedSet own;
    if (visited == nullptr)
        visited = &own;
    out.raw("<array>");
    out.endOfLine();
    for (const plst_Node& item : myItems) {
        if (!item || !item->IsWritable())
            continue; // an item without a node, or without a text form, is left out
        if (!visited->contains(item.get())) {
            // Entered before the child is written, so that a path leading back to this array finds
            // it in the set and ends in a loop comment instead of endless recursion.
            visited->insert(this);
            out.tabs(level);
            item->GetValueAsXMLElement(out, visited, level + 1);
        } else {
            out.loopComment();
        }
        out.endOfLine();
    }
    // The closing tag stands one tab left of the items: at level 2 they get two tabs and it gets
    // one.
    out.tabs(level - 1);
    out.raw("</array>");
}
