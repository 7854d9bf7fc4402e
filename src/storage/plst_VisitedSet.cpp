/*
 * Backs set membership with either marks on the nodes or a hash table. A set created while no
 * other is alive on its thread draws a fresh number to mark with; one created beside another keeps
 * number 0 and uses the table. The table probes linearly and stays at most half full, so a search
 * always meets an empty slot.
 */
#include "plst_VisitedSet.h"
#include <atomic>

namespace {
// Starts at 1 because 0 means table mode; atomic, so threads draw different numbers.
std::atomic<std::uint64_t> nextId{1};
thread_local int liveSets = 0;
} // namespace

plst_VisitedSet::plst_VisitedSet() {
    if (liveSets++ == 0)
        myId = nextId.fetch_add(1, std::memory_order_relaxed);
}

plst_VisitedSet::~plst_VisitedSet() {
    --liveSets;
}

std::size_t plst_VisitedSet::slotOf(const plst_PropertyCore* node) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(node) >> 4;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> myShift);
}

bool plst_VisitedSet::tableContains(const plst_PropertyCore* node) const {
    if (mySlots.empty())
        return false;
    for (std::size_t i = slotOf(node);; i = (i + 1) & (mySlots.size() - 1)) {
        if (mySlots[i] == node)
            return true;
        if (mySlots[i] == nullptr)
            return false;
    }
}

bool plst_VisitedSet::tableInsert(const plst_PropertyCore* node) {
    // With 64 slots the 33rd member doubles the table, as 33 * 2 exceeds 64.
    if ((myCount + 1) * 2 > mySlots.size())
        grow();
    for (std::size_t i = slotOf(node);; i = (i + 1) & (mySlots.size() - 1)) {
        if (mySlots[i] == node)
            return false;
        if (mySlots[i] == nullptr) {
            mySlots[i] = node;
            ++myCount;
            return true;
        }
    }
}

void plst_VisitedSet::grow() {
    std::vector<const plst_PropertyCore*> old;
    old.swap(mySlots);
    const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    mySlots.assign(capacity, nullptr);
    myShift = 64;
    // 64 slots give a shift of 58, which leaves the top 6 bits as an index from 0 to 63.
    for (std::size_t c = capacity; c > 1; c >>= 1)
        --myShift;
    myCount = 0;
    for (const plst_PropertyCore* node : old)
        if (node)
            tableInsert(node);
}
