#pragma once
// Typed reading of stored dictionaries: a missing entry throws platform::NilObjectException, an
// entry of another kind platform::IllegalCastException, so bad stored data never reaches the
// model unnoticed.
#include "Exceptions.h"
#include "plst_DictProperty.h"
#include <memory>
#include <string>

namespace PlistAccess {

template <class T> std::shared_ptr<T> as(const plst_Node& node, const QString& what) {
    if (!node)
        throw platform::NilObjectException("missing \"" + what.toStdString() + "\"");
    auto typed = std::dynamic_pointer_cast<T>(node);
    if (!typed)
        throw platform::IllegalCastException("\"" + what.toStdString() + "\" is a " +
                                             node->GetTypeAsString().toStdString());
    return typed;
}

template <class T> std::shared_ptr<T> item(const plst_DictProperty& dict, const QString& key) {
    return as<T>(dict.GetItem(key), key);
}

} // namespace PlistAccess
