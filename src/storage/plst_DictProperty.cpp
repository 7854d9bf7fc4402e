/*
 * Keeps child nodes under text keys and writes them out as nested XML. Adding goes through one
 * storing step that raises the new node's holder count and lowers that of a node it replaces;
 * removal, clearing and destruction lower the counts too. The duplicate guard skips its search on
 * a count of zero, so a slot must not change without its count.
 */
#include "plst_DictProperty.h"
#include "plst_BooleanProperty.h"
#include "plst_DateProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_RealProperty.h"
#include "plst_StringProperty.h"
#include "plst_VisitedSet.h"
#include "plst_XmlText.h"

plst_DictProperty::~plst_DictProperty() {
    // Nodes are shared and may outlive the dictionary, so their counts have to drop here.
    for (const auto& entry : myChildren)
        release(entry.second.get());
}

void plst_DictProperty::store(const QString& key, plst_Node node) {
    retain(node.get());
    const int index = myChildren.indexOf(key);
    if (index >= 0) {
        plst_Node& old = myChildren.valueAt(index);
        release(old.get());
        old = std::move(node);
    } else {
        myChildren.appendAbsent(key, std::move(node));
    }
}

// A node made here cannot already sit in the tree, so the scalar forms skip the guard.
void plst_DictProperty::Add(const QString& key, int value) {
    store(key, std::make_shared<plst_IntegerProperty>(value));
}
void plst_DictProperty::Add(const QString& key, const QString& value) {
    store(key, std::make_shared<plst_StringProperty>(value));
}
void plst_DictProperty::Add(const QString& key, double value) {
    store(key, std::make_shared<plst_RealProperty>(value));
}
void plst_DictProperty::Add(const QString& key, bool value) {
    store(key, std::make_shared<plst_BooleanProperty>(value));
}
void plst_DictProperty::Add(const QString& key, platform::DateRef value) {
    store(key, std::make_shared<plst_DateProperty>(std::move(value)));
}
void plst_DictProperty::Add(const QString& key, const plst_Node& node) {
    if (!guardRefuses(node.get()))
        store(key, node);
}

// Null stands both for an absent key and for an entry without a node; HasKey tells them apart.
plst_Node plst_DictProperty::GetItem(const QString& key) const {
    const plst_Node* found = myChildren.find(key);
    return found ? *found : nullptr;
}

QString plst_DictProperty::GetItemAsString(const QString& key) const {
    const plst_Node* found = myChildren.find(key);
    return found && *found ? (*found)->GetValueAsString() : QString();
}

void plst_DictProperty::Remove(const QString& key) {
    const int index = myChildren.indexOf(key);
    if (index < 0)
        return;
    // Must come before the removal, after which this index no longer names the entry.
    release(myChildren.valueAt(index).get());
    myChildren.removeAt(index);
}

QString plst_DictProperty::GetKey(int index) const {
    return index >= 1 && index <= Count() ? myChildren.keyAt(index - 1) : QString();
}

plst_Node plst_DictProperty::GetItem(int index) const {
    return index >= 1 && index <= Count() ? myChildren.valueAt(index - 1) : nullptr;
}

QString plst_DictProperty::GetItemAsString(int index) const {
    const plst_Node node = GetItem(index);
    return node ? node->GetValueAsString() : QString();
}

void plst_DictProperty::Clear() {
    for (const auto& entry : myChildren)
        release(entry.second.get());
    myChildren.clear();
}

const plst_PropertyCore* plst_DictProperty::childAt(int index0) const {
    return myChildren.valueAt(index0).get();
}

bool plst_DictProperty::Contains(const plst_PropertyCore* node, plst_VisitedSet* visited) const {
    return searchChildren(node, visited);
}

void plst_DictProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                             int level) const {
    plst_VisitedSet own;
    // A write started without a set still needs one to stop at cycles below it.
    if (visited == nullptr)
        visited = &own;
    out.raw("<dict>");
    out.endOfLine();
    for (const auto& [key, value] : myChildren) {
        if (!value || !value->IsWritable())
            continue; // an entry without a node, or without a text form, is left out
        if (!visited->contains(value.get())) {
            // Entered before the child is written, so a descendant that leads back here gets the
            // loop comment instead of recursing; repeating it for later entries changes nothing.
            visited->insert(this);
            out.tabs(level);
            out.textElement("<key>", key, "</key>");
            out.endOfLine();
            out.tabs(level);
            value->GetValueAsXMLElement(out, visited, level + 1);
        } else {
            out.loopComment();
        }
        out.endOfLine();
    }
    // At level 1 the entries are indented by one and this closing tag by none.
    out.tabs(level - 1);
    out.raw("</dict>");
}
