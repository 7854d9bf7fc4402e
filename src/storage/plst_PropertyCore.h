#pragma once
// Base of every property-list node. Nodes are shared: containers, documents and callers hold
// them by std::shared_ptr, and a getter hands out the stored node itself, never a copy.
#include <QString>
#include <cstdint>
#include <memory>

class plst_PropertyCore;
using plst_Node = std::shared_ptr<plst_PropertyCore>;
class plst_VisitedSet;
class plst_XmlText;

class plst_PropertyCore {
public:
    virtual ~plst_PropertyCore() = default;
    plst_PropertyCore(const plst_PropertyCore&) = delete;
    plst_PropertyCore& operator=(const plst_PropertyCore&) = delete;

    // Appends the node's XML element, nested at `level`, to `out`. `visited` is the writer's
    // set of nodes already written in this document (nullptr: none given).
    virtual void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited, int level) const;
    virtual QString GetValueAsString() const;
    // False for a node that has no text form (a date node without a date): its container
    // leaves it out rather than write an element no reader takes.
    virtual bool IsWritable() const { return true; }
    virtual QString GetTypeAsString() const;

    // Whether the very node given is reachable below this one (this node itself not counted).
    bool Contains(const plst_PropertyCore* node) const;
    bool Contains(const plst_Node& node) const { return Contains(node.get()); }
    // The same search sharing a visited set; a null set answers false without searching.
    virtual bool Contains(const plst_PropertyCore* node, plst_VisitedSet* visited) const;
    bool Contains(const plst_Node& node, plst_VisitedSet* visited) const {
        return Contains(node.get(), visited);
    }

    // The text without line feeds, carriage returns, tabs and spaces.
    static QString RemoveWhiteSpace(const QString& text);

    // Children as the containment search and the writer see them (containers only).
    virtual int childCount() const { return 0; }
    virtual const plst_PropertyCore* childAt(int index0) const;

    // How many container slots hold this node now. A node that no container holds cannot be
    // inside any container, which lets the duplicate guard skip its search.
    int holderCount() const { return myHolders; }

protected:
    plst_PropertyCore() = default;

    static void retain(const plst_PropertyCore* node) {
        if (node)
            ++node->myHolders;
    }
    static void release(const plst_PropertyCore* node) {
        if (node)
            --node->myHolders;
    }
    // A scalar enters the writer's visited set once its element is written.
    void recordWritten(plst_VisitedSet* visited) const;
    // The duplicate guard of Append, Insert and Add: true when `node` already sits below this.
    bool guardRefuses(const plst_PropertyCore* node) const;
    // The containment search over this container's children, shared by both containers.
    bool searchChildren(const plst_PropertyCore* node, plst_VisitedSet* visited) const;

private:
    friend class plst_VisitedSet;
    mutable int myHolders = 0;
    mutable std::uint64_t myVisitMark = 0;
};
