#pragma once
// A string-keyed map that enumerates its entries in insertion order. Index access is a plain
// vector lookup; small maps (most dictionaries hold a handful of keys) search linearly and only
// larger ones keep a hash index, which keeps building many small maps cheap.
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace platform {

template <typename V> class OrderedMap {
public:
    int size() const { return static_cast<int>(myEntries.size()); }
    bool isEmpty() const { return myEntries.empty(); }

    // The place of the key (0-based), or -1.
    int indexOf(const QString& key) const {
        if (!myIndex.isEmpty() || myEntries.size() > kLinearLimit) {
            ensureIndex();
            auto it = myIndex.constFind(key);
            return it == myIndex.constEnd() ? -1 : it.value();
        }
        // Most keys differ in length or first letter: test those before the whole text.
        const QChar first = key.isEmpty() ? QChar() : key.front();
        for (std::size_t i = 0; i < myEntries.size(); ++i) {
            const QString& k = myEntries[i].first;
            if (k.size() == key.size() && (k.isEmpty() || k.front() == first) && k == key)
                return static_cast<int>(i);
        }
        return -1;
    }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }

    V* find(const QString& key) {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &myEntries[static_cast<std::size_t>(i)].second;
    }
    const V* find(const QString& key) const {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &myEntries[static_cast<std::size_t>(i)].second;
    }

    // Stores the value under the key; an existing key keeps its place. Returns the index.
    int insertOrAssign(const QString& key, V value) {
        const int i = indexOf(key);
        if (i >= 0) {
            myEntries[static_cast<std::size_t>(i)].second = std::move(value);
            return i;
        }
        return appendAbsent(key, std::move(value));
    }

    // Adds a key the caller knows to be absent at the end. Returns the index.
    int appendAbsent(const QString& key, V value) {
        if (myEntries.empty())
            myEntries.reserve(kFirstCapacity);
        myEntries.emplace_back(key, std::move(value));
        const int index = size() - 1;
        if (!myIndex.isEmpty())
            myIndex.insert(key, index);
        return index;
    }

    // Removes the entry at the index; the later entries move down by one.
    void removeAt(int index) {
        myEntries.erase(myEntries.begin() + index);
        myIndex.clear();
    }
    bool remove(const QString& key) {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        removeAt(i);
        return true;
    }

    const QString& keyAt(int index) const {
        return myEntries[static_cast<std::size_t>(index)].first;
    }
    V& valueAt(int index) { return myEntries[static_cast<std::size_t>(index)].second; }
    const V& valueAt(int index) const { return myEntries[static_cast<std::size_t>(index)].second; }

    void clear() {
        myEntries.clear();
        myIndex.clear();
    }

    auto begin() const { return myEntries.begin(); }
    auto end() const { return myEntries.end(); }

private:
    static constexpr std::size_t kLinearLimit = 16;
    static constexpr std::size_t kFirstCapacity = 12;

    void ensureIndex() const {
        if (myIndex.size() == size())
            return;
        myIndex.clear();
        myIndex.reserve(size());
        for (std::size_t i = 0; i < myEntries.size(); ++i)
            myIndex.insert(myEntries[i].first, static_cast<int>(i));
    }

    std::vector<std::pair<QString, V>> myEntries;
    mutable QHash<QString, int> myIndex;
};

} // namespace platform
