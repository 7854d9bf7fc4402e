#pragma once
// One property-list document: the holder of a tree whose top is a dictionary. Every operation
// but the constructors, Clear and GetXMLString is the root dictionary's.
#include "plst_DictProperty.h"
#include <QByteArray>

class plst_PropertyList {
public:
    plst_PropertyList();
    // Reads XML property-list text. Text that is not a readable version-1.0 property list with
    // a dictionary gives an empty document; `error` (when given) then says why, and stays empty
    // when the text was read.
    explicit plst_PropertyList(const QString& text, QString* error = nullptr);
    // The same from UTF-8 bytes, as files hold them.
    static plst_PropertyList fromUtf8(const QByteArray& bytes, QString* error = nullptr);

    // The whole tree as XML property-list text.
    QString GetXMLString() const;
    // The same text as UTF-8 bytes, as files hold it.
    QByteArray GetXMLUtf8() const;

    // Gives the document a new, empty root; nodes a caller still holds keep their contents.
    void Clear();

    void Add(const QString& key, int value) { myRoot->Add(key, value); }
    void Add(const QString& key, const QString& value) { myRoot->Add(key, value); }
    void Add(const QString& key, const char* value) { myRoot->Add(key, value); }
    void Add(const QString& key, double value) { myRoot->Add(key, value); }
    void Add(const QString& key, bool value) { myRoot->Add(key, value); }
    void Add(const QString& key, const plst_Node& node) { myRoot->Add(key, node); }
    void Add(const QString& key, platform::DateRef value) { myRoot->Add(key, std::move(value)); }

    int Count() const { return myRoot->Count(); }
    QString GetKey(int index) const { return myRoot->GetKey(index); }
    QString GetItemAsString(int index) const { return myRoot->GetItemAsString(index); }
    plst_Node GetItem(int index) const { return myRoot->GetItem(index); }
    void Remove(const QString& key) { myRoot->Remove(key); }
    bool HasKey(const QString& key) const { return myRoot->HasKey(key); }
    bool Contains(const plst_Node& node) const { return myRoot->Contains(node); }
    plst_Node GetItem(const QString& key) const { return myRoot->GetItem(key); }
    QString GetItemAsString(const QString& key) const { return myRoot->GetItemAsString(key); }

    // The top dictionary (never null).
    const std::shared_ptr<plst_DictProperty>& root() const { return myRoot; }

private:
    std::shared_ptr<plst_DictProperty> myRoot;
    // About the size of the next text: the size of the text read or last written, so that
    // writing much the same tree again allocates once.
    mutable qsizetype myTextSizeHint = 4096;
};
