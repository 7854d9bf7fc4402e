#pragma once
// The program's one settings store: typed getters that insert their default when a key is
// absent, setters that change memory only, and the load and write of the preference file.
#include "plst_PropertyList.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace ovPrefsLayer {

int getPrefInteger(const QString& key, int defaultValue);
bool getPrefBoolean(const QString& key, bool defaultValue);
QString getPrefString(const QString& key, const QString& defaultValue);

void setPrefInteger(const QString& key, int value);
void setPrefBoolean(const QString& key, bool value);
void setPrefString(const QString& key, const QString& value);

// Reads the preference file into the store (an unreadable file is kept aside, never replaced).
void loadPrefs();
// Writes the whole store to the preference file atomically; false when the write failed.
bool writePrefs();

// The preference document (the application object's Preferences). Never null: an empty
// document before loadPrefs, afterwards the one loadPrefs made.
std::shared_ptr<plst_PropertyList> preferences();

// Removes the copies that saves of the preference file cut short (a kill, a power cut) left
// beside it: regular files named exactly as the atomic save names its temporary, the file's name,
// a period and six letters; never a link, never anything else. Only while no other running copy
// of the program can be saving the file. Returns the names removed.
QStringList removeInterruptedSaves();

// Where the preference file lives: the XDG config folder, "org.orvella.Orvella.plist".
QString prefsFilePath();

} // namespace ovPrefsLayer
