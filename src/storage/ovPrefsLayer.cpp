// Temporary in-memory store so that the layers above can build before the property-list
// document lands; replaced by the real store.
#include "ovPrefsLayer.h"
#include <QHash>
#include <QVariant>

namespace ovPrefsLayer {
namespace {
QHash<QString, QVariant>& store() {
    static QHash<QString, QVariant> s;
    return s;
}
template <typename T> T get(const QString& key, const T& def) {
    auto it = store().find(key);
    if (it == store().end() || !it->canConvert<T>()) {
        store().insert(key, QVariant::fromValue(def));
        return def;
    }
    return it->value<T>();
}
} // namespace

int getPrefInteger(const QString& key, int d) { return get<int>(key, d); }
bool getPrefBoolean(const QString& key, bool d) { return get<bool>(key, d); }
QString getPrefString(const QString& key, const QString& d) { return get<QString>(key, d); }
void setPrefInteger(const QString& key, int v) { store().insert(key, v); }
void setPrefBoolean(const QString& key, bool v) { store().insert(key, v); }
void setPrefString(const QString& key, const QString& v) { store().insert(key, v); }
void loadPrefs() {}
bool writePrefs() { return true; }

} // namespace ovPrefsLayer
