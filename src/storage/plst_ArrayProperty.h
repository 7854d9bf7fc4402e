#pragma once
// An ordered list of nodes at positions 1..Count. Positions outside that range give nothing
// and change nothing; a node that already sits anywhere below the array is not added again.
#include "platform/Date.h"
#include "plst_PropertyCore.h"
#include <vector>

class plst_ArrayProperty : public plst_PropertyCore {
public:
    plst_ArrayProperty() = default;
    ~plst_ArrayProperty() override;

    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    QString GetTypeAsString() const override { return QStringLiteral("array"); }
    using plst_PropertyCore::Contains;
    bool Contains(const plst_PropertyCore* node, plst_VisitedSet* visited) const override;

    // The scalar forms always add a new node.
    void Append(int value);
    void Append(const QString& value);
    void Append(const char* value) { Append(QString::fromUtf8(value)); }
    void Append(double value);
    void Append(bool value);
    void Append(platform::DateRef value);
    void Append(const plst_Node& node);

    // Puts the value in before the element at the position (1..Count); other positions do
    // nothing, so an empty array takes no insert and Count + 1 is not an append.
    void Insert(int position, int value);
    void Insert(int position, const QString& value);
    void Insert(int position, const char* value) { Insert(position, QString::fromUtf8(value)); }
    void Insert(int position, double value);
    void Insert(int position, bool value);
    void Insert(int position, platform::DateRef value);
    void Insert(int position, const plst_Node& node);

    plst_Node GetItem(int position) const;
    int Count() const { return static_cast<int>(myItems.size()); }
    void Remove(int position);
    void Clear();

    int childCount() const override { return Count(); }
    const plst_PropertyCore* childAt(int index0) const override;

private:
    void appendNode(plst_Node node);
    void insertNode(int position, plst_Node node);
    bool validPosition(int position) const { return position >= 1 && position <= Count(); }

    std::vector<plst_Node> myItems;
};
