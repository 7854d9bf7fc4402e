/*
 * Builds the menu bar from tables of rows and ties item names to handlers. The constructor appends
 * the menus; build() turns each row into a BarItem and finds its parent among the items already in
 * the bar. ApplicationAddMenuHandlers then goes through bind(), which notes each name in m_bound,
 * the set that BarItem's enabling consults. Rows, bindings and accessors meet only through the
 * item names, so a renamed row has to be renamed in all three.
 */
#include "MenuBar2.h"
#include "App.h"
#include "LanguageStuff.h"
#include "WindowMenuItem.h"
#include "platform/Exceptions.h"
#include <QAction>
#include <QApplication>

namespace {

// Picks the Qt menu role of an item's action. On macOS Qt moves items with the last three roles
// into the application menu.
enum class Role { Plain, About, Preferences, Quit };

// An item of this bar: keeps the menu titles available and enables an automatic item only
// when the application binds its name (window-level items are enabled by their window).
class BarItem : public MenuItem {
public:
    BarItem(MenuBar2* bar, const QString& name, const QString& text, const QString& shortcut,
            bool autoEnable, Role role)
        : MenuItem(name, text, QKeySequence(shortcut), autoEnable), bar(bar) {
        // Plain is set explicitly too: a new QAction has the text heuristic role, with which Qt on
        // macOS may pick an item for the application menu by its caption.
        switch (role) {
        case Role::About:
            action()->setMenuRole(QAction::AboutRole);
            break;
        case Role::Preferences:
            action()->setMenuRole(QAction::PreferencesRole);
            break;
        case Role::Quit:
            action()->setMenuRole(QAction::QuitRole);
            break;
        case Role::Plain:
            action()->setMenuRole(QAction::NoRole);
            break;
        }
    }

    // Direct children of the bar are the menu titles and come first, so Tools stays enabled
    // although it is built with autoEnable false. An automatic item follows m_bound: FileClose is
    // enabled once its handler is bound. Separators and items that are not automatic, such as
    // FilePrint, get no state from these branches.
    void EnableMenu() override {
        if (Parent() == bar)
            setEnabled(true);
        else if (AutoEnable() && !isSeparator())
            setEnabled(bar->isBound(Name()));
        MenuItem::EnableMenu();
    }

private:
    MenuBar2* bar;
};

// One line of a menu table. An empty shortcut gives an empty key sequence, so the item has none.
struct Row {
    const char* parent; // "FileMenu" or "FileMenu/FileImportProgression"
    const char* name;
    QString text;
    const char* shortcut;
    bool autoEnable;
    Role role = Role::Plain;
};

const QString sep = QStringLiteral("-");

} // namespace

MenuBar2* MenuBar2::instance() {
    // The constructor must not come back here, not even through an item accessor, because
    // re-entering the initialisation of a local static is undefined. The builders therefore work
    // on this.
    static MenuBar2* bar = new MenuBar2;
    return bar;
}

// The order of the builder calls is the order in which the menus are appended to the bar.
MenuBar2::MenuBar2() {
    setName(QStringLiteral("MenuBar2"));
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled4();
    addEnabler([] { App::instance()->Event_EnableMenuItems(); });
}

// Turns a null from Find into an exception, so callers can use the result without testing it.
MenuItem* MenuBar2::item(const QString& name) const {
    MenuItem* found = Find(name);
    if (!found)
        throw platform::NilObjectException("no menu item named " + name.toStdString());
    return found;
}

// The name is recorded twice: m_bound answers isBound() and bindHandler takes the handler. Calling
// bindHandler alone would leave the name out of the set, and BarItem would disable an automatic
// item that has a command.
void MenuBar2::bind(const QString& itemName, std::function<bool()> handler) {
    m_bound.insert(itemName);
    bindHandler(itemName, std::move(handler));
}

// Rows are appended in order and parents are looked up on the way, so a submenu's own row must
// stand before the rows inside it, as FileImportProgression does before
// ImportProgressionChordProfile.
static void build(MenuBar2* bar, const char* menuName, const QString& menuText, bool autoEnable,
                  std::initializer_list<Row> rows) {
    bar->Append(new BarItem(bar, QLatin1String(menuName), menuText, {}, autoEnable, Role::Plain));
    for (const Row& row : rows) {
        auto* entry = new BarItem(bar, QLatin1String(row.name), row.text,
                                  QLatin1String(row.shortcut), row.autoEnable, row.role);
        MenuItem* parent = bar;
        // For "FileMenu/FileImportProgression" the walk goes from the bar to the File menu to the
        // submenu. A step that finds nothing leaves parent null for the remaining steps, so the
        // one test after the loop catches a wrong path at any depth.
        for (const QString& name : QString::fromLatin1(row.parent).split(QLatin1Char('/')))
            parent = parent ? parent->Child(name) : nullptr;
        if (!parent)
            throw platform::NilObjectException(std::string("no menu named ") + row.parent);
        parent->Append(entry);
    }
}

// Print and the export entries have autoEnable false, so binding a handler does not enable them;
// the application's enabling step or the front window has to. The two import entries follow their
// bindings.
void MenuBar2::Untitled0() {
    const char* file = "FileMenu";
    const char* import = "FileMenu/FileImportProgression";
    const char* exportMenu = "FileMenu/FileExportprogression";
    build(this, file, QStringLiteral("&File"), true,
          {
              {file, "FileRandomChord", LanguageStuff::lRandomChord(), "Ctrl+R", true},
              {file, "UntitledMenu8", sep, "", true},
              {file, "FileClose", QStringLiteral("Close Window"), "Ctrl+W", true},
              {file, "UntitledMenu7", sep, "", true},
              {file, "FileImportProgression", QStringLiteral("Import Progression"), "", false},
              {import, "ImportProgressionOrvellaprogression",
               QStringLiteral("Orvella progression\u2026"), "", true},
              {import, "ImportProgressionChordProfile", QStringLiteral("ChordPro file\u2026"), "",
               true},
              {file, "FileExportprogression", LanguageStuff::lExportProgression(), "", false},
              {exportMenu, "ExportProgressionOrvelladocument", LanguageStuff::lExportAsOrvella(),
               "", false},
              {exportMenu, "ExportProgressionStandardMIDIfile", LanguageStuff::lExportAsMidi(), "",
               false},
              {exportMenu, "ExportProgressionMusicXML", LanguageStuff::lExportAsMusicXML(), "",
               false},
              {exportMenu, "ExportProgressionPlaintextfile", LanguageStuff::lExportAsPlainText(),
               "", false},
              {file, "UntitledMenu6", sep, "", true},
              {file, "FilePageSetup", QStringLiteral("Page Setup\u2026"), "", true},
              {file, "FilePrint", QStringLiteral("Print\u2026"), "Ctrl+P", false},
              {file, "UntitledMenu5", sep, "", true},
              {file, "FileQuit", QStringLiteral("Quit"), "Ctrl+Q", true, Role::Quit},
          });
}

// Where Qt does not move items by role, About and Preferences stay here at the end of Edit.
void MenuBar2::Untitled1() {
    const char* edit = "EditMenu";
    build(
        this, edit, QStringLiteral("&Edit"), true,
        {
            {edit, "EditUndo", QStringLiteral("Undo"), "Ctrl+Z", true},
            {edit, "UntitledMenu4", sep, "", true},
            {edit, "EditCut", QStringLiteral("&Cut"), "Ctrl+X", true},
            {edit, "EditCopy", QStringLiteral("&Copy"), "Ctrl+C", true},
            {edit, "EditPaste", QStringLiteral("&Paste"), "Ctrl+V", true},
            {edit, "EditClear", QStringLiteral("Delete"), "", false},
            {edit, "EditSelectAll", QStringLiteral("Select All"), "Ctrl+A", true},
            {edit, "UntitledMenu3", sep, "", true},
            {edit, "SpecialChars", QStringLiteral("Special Characters\u2026"), "", true},
            {edit, "UntitledItem", sep, "", true},
            {edit, "about", QStringLiteral("About Orvella"), "", true, Role::About},
            {edit, "Edit1", sep, "", true},
            {edit, "prefer", LanguageStuff::lPreferencesMenu(), "Ctrl+,", true, Role::Preferences},
            {edit, "Edit", sep, "", true},
        });
}

void MenuBar2::Untitled2() {
    const char* tools = "ToolsMenu";
    build(this, tools, QStringLiteral("&Tools"), false,
          {
              {tools, "ToolsProgressions", QStringLiteral("Progressions"), "", true},
              {tools, "ToolsReverseLookup", QStringLiteral("Reverse Lookup"), "", true},
              {tools, "UntitledMenu1", sep, "", true},
              {tools, "ToolsMetronome", LanguageStuff::lMetro(), "Ctrl+G", true},
              {tools, "ToolsTempoFinder", QStringLiteral("Tempo Finder"), "Ctrl+T", true},
          });
}

// WindowMenuItem is no BarItem, so build() cannot make it and BarItem's rule for menu titles does
// not cover it; name, caption and AutoEnable are set by hand.
void MenuBar2::Untitled4() {
    auto* window = new WindowMenuItem();
    window->setName(QStringLiteral("WindowMenu"));
    window->setText(QStringLiteral("&Window"));
    window->setAutoEnable(true);
    Append(window);
}

void ApplicationAddMenuHandlers() {
    MenuBar2* bar = MenuBar2::instance();
    App* app = App::instance();
    const std::pair<const char*, bool (App::*)()> table[] = {
        {"prefer", &App::prefer_Action},
        {"about", &App::about_Action},
        {"FileClose", &App::FileClose_Action},
        {"ToolsReverseLookup", &App::ToolsReverseLookup_Action},
        {"ToolsMetronome", &App::ToolsMetronome_Action},
        {"FileRandomChord", &App::FileRandomChord_Action},
        {"ToolsTempoFinder", &App::ToolsTempoFinder_Action},
        {"EditCopy", &App::EditCopy_Action},
        {"ToolsProgressions", &App::ToolsProgressions_Action},
        {"FilePageSetup", &App::FilePageSetup_Action},
        {"SpecialChars", &App::SpecialChars_Action},
        {"ImportProgressionChordProfile", &App::ImportProgressionChordProfile_Action},
        {"ImportProgressionOrvellaprogression", &App::ImportProgressionOrvellaprogression_Action},
        {"ToolsOrvellaforiPOd", &App::ToolsOrvellaforiPOd_Action},
    };
    // The handler is captured by value because the table is local to this function and the lambdas
    // outlive it; a captured reference would dangle.
    for (const auto& [name, handler] : table)
        bar->bind(QLatin1String(name), [app, handler] { return (app->*handler)(); });
    // The platform's own Quit command, which ends the event loop in the orderly way.
    bar->bind(QStringLiteral("FileQuit"), [] {
        QCoreApplication::quit();
        return true;
    });
}

// One argument supplies both the function's name and the item name it looks up, so the two cannot
// drift apart. A name missing from the tables still compiles and throws when the accessor is
// called.
#define OV_ITEM_ACCESSOR(name)                                                                     \
    MenuItem* name() {                                                                             \
        return MenuBar2::instance()->item(QStringLiteral(#name));                                  \
    }

// Each call searches the bar by name again, and makes the bar if nothing has done so yet.
OV_ITEM_ACCESSOR(EditClear)
OV_ITEM_ACCESSOR(EditPaste)
OV_ITEM_ACCESSOR(EditCopy)
OV_ITEM_ACCESSOR(EditCut)
OV_ITEM_ACCESSOR(FilePrint)
OV_ITEM_ACCESSOR(FilePageSetup)
OV_ITEM_ACCESSOR(FileExportprogression)
OV_ITEM_ACCESSOR(ExportProgressionPlaintextfile)
OV_ITEM_ACCESSOR(ExportProgressionMusicXML)
OV_ITEM_ACCESSOR(ExportProgressionStandardMIDIfile)
OV_ITEM_ACCESSOR(ExportProgressionOrvelladocument)
OV_ITEM_ACCESSOR(FileImportProgression)
OV_ITEM_ACCESSOR(ImportProgressionChordProfile)
OV_ITEM_ACCESSOR(ImportProgressionOrvellaprogression)

#undef OV_ITEM_ACCESSOR
