/*
 * Turns a property tree into text by recursing through its containers: a dict becomes
 * {key=value;}, an array [value,] and a scalar type:value. The recursion ends only at scalars,
 * empty containers and null, so the tree must have no cycles.
 */
#pragma once
// A one-line picture of a tree, to compare trees in assertions.
#include "storage/plst_ArrayProperty.h"
#include "storage/plst_DictProperty.h"
#include <QString>

inline QString treeDump(const plst_PropertyCore* node) {
    if (node == nullptr)
        return QStringLiteral("nil");
    if (auto* dict = dynamic_cast<const plst_DictProperty*>(node)) {
        QString out = QStringLiteral("{");
        // Dict entries appear in index order, so two dicts with equal entries in different order
        // give different dumps.
        for (int i = 1; i <= dict->Count(); ++i)
            out += dict->GetKey(i) + QLatin1Char('=') + treeDump(dict->GetItem(i).get()) +
                   QLatin1Char(';');
        return out + QLatin1Char('}');
    }
    if (auto* array = dynamic_cast<const plst_ArrayProperty*>(node)) {
        QString out = QStringLiteral("[");
        for (int i = 1; i <= array->Count(); ++i)
            out += treeDump(array->GetItem(i).get()) + QLatin1Char(',');
        return out + QLatin1Char(']');
    }
    return node->GetTypeAsString() + QLatin1Char(':') + node->GetValueAsString();
}

inline QString treeDump(const plst_Node& node) {
    return treeDump(node.get());
}
