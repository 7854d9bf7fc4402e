#pragma once
// Text keys to nodes, each key at most once, enumerated in insertion order (a replaced key keeps
// its place). An absent key or an index outside 1..Count gives nothing or "" and changes
// nothing; a node that already sits anywhere below the dictionary is not added again.
#include "platform/Date.h"
#include "platform/OrderedMap.h"
#include "plst_PropertyCore.h"

class plst_DictProperty : public plst_PropertyCore {
public:
    plst_DictProperty() = default;
    ~plst_DictProperty() override;

    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    QString GetTypeAsString() const override { return QStringLiteral("dict"); }
    using plst_PropertyCore::Contains;
    bool Contains(const plst_PropertyCore* node, plst_VisitedSet* visited) const override;

    // The scalar forms always store a new node, replacing whatever the key held.
    void Add(const QString& key, int value);
    void Add(const QString& key, const QString& value);
    void Add(const QString& key, const char* value) { Add(key, QString::fromUtf8(value)); }
    void Add(const QString& key, double value);
    void Add(const QString& key, bool value);
    void Add(const QString& key, platform::DateRef value);
    void Add(const QString& key, const plst_Node& node);

    int Count() const { return myChildren.size(); }
    bool HasKey(const QString& key) const { return myChildren.contains(key); }
    plst_Node GetItem(const QString& key) const;
    QString GetItemAsString(const QString& key) const;
    void Remove(const QString& key);

    // By enumeration index, 1..Count.
    QString GetKey(int index) const;
    plst_Node GetItem(int index) const;
    QString GetItemAsString(int index) const;

    void Clear();

    int childCount() const override { return Count(); }
    const plst_PropertyCore* childAt(int index0) const override;

private:
    void store(const QString& key, plst_Node node);

    platform::OrderedMap<plst_Node> myChildren;
};
