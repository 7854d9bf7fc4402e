#pragma once
// A set of nodes compared by identity, as the containment search and the writer keep them. A
// write or a search meets every node of a tree, so membership must cost next to nothing: while
// it is the only set alive on its thread (the usual case), the set marks the nodes themselves
// with its own number; a set made while another is alive keeps an open-addressing table.
#include "plst_PropertyCore.h"
#include <cstdint>
#include <vector>

class plst_VisitedSet {
public:
    plst_VisitedSet();
    ~plst_VisitedSet();
    plst_VisitedSet(const plst_VisitedSet&) = delete;
    plst_VisitedSet& operator=(const plst_VisitedSet&) = delete;

    bool contains(const plst_PropertyCore* node) const {
        if (node == nullptr)
            return false;
        if (myId != 0)
            return node->myVisitMark == myId;
        return tableContains(node);
    }

    // Adds the node; false when it was there already (or is null).
    bool insert(const plst_PropertyCore* node) {
        if (node == nullptr)
            return false;
        if (myId != 0) {
            if (node->myVisitMark == myId)
                return false;
            node->myVisitMark = myId;
            ++myCount;
            return true;
        }
        return tableInsert(node);
    }

    std::size_t size() const { return myCount; }

private:
    bool tableContains(const plst_PropertyCore* node) const;
    bool tableInsert(const plst_PropertyCore* node);
    std::size_t slotOf(const plst_PropertyCore* node) const;
    void grow();

    std::uint64_t myId = 0; // 0: the table holds the members
    std::size_t myCount = 0;
    std::vector<const plst_PropertyCore*> mySlots;
    int myShift = 64;
};
