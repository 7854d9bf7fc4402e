#pragma once
// The application's one menu bar: File, Edit (with the entries shown as the application's own
// About and Preferences), Tools and Window. Every item carries a name; commands are bound to
// names and other parts find items by name to enable, disable or re-caption them. Every window
// shows this same bar.
//
// Enabling, before a menu opens and before a shortcut's command: the menu titles stay enabled;
// an item with AutoEnable is enabled when the application binds a handler to its name, any
// other starts disabled; then the application's EnableMenuItems step runs, then the front
// window's (so a window has the last word on its own items).
#include "MenuModel.h"
#include <QSet>

class MenuBar2 : public MenuModel {
    Q_OBJECT
public:
    // Made on the first call, kept until the process ends.
    static MenuBar2* instance();

    // The item of that name anywhere in the bar; throws platform::NilObjectException when there
    // is none (every name of the tables exists).
    MenuItem* item(const QString& name) const;

    // Binds an application-level handler to an item name.
    void bind(const QString& itemName, std::function<bool()> handler);
    bool isBound(const QString& itemName) const { return m_bound.contains(itemName); }

    // Builders of the four menus, run by the constructor in this order.
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled4();

    MenuBar2();

private:
    QSet<QString> m_bound;
};

// Binds the application's handlers to their item names; called once at start-up.
void ApplicationAddMenuHandlers();

// Accessors of the items other parts reach; each returns the bar's own item.
MenuItem* EditClear();
MenuItem* EditPaste();
MenuItem* EditCopy();
MenuItem* EditCut();
MenuItem* FilePrint();
MenuItem* FilePageSetup();
MenuItem* FileExportprogression();
MenuItem* ExportProgressionPlaintextfile();
MenuItem* ExportProgressionMusicXML();
MenuItem* ExportProgressionStandardMIDIfile();
MenuItem* ExportProgressionOrvelladocument();
MenuItem* FileImportProgression();
MenuItem* ImportProgressionChordProfile();
MenuItem* ImportProgressionOrvellaprogression();
