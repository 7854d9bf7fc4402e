/*
 * Checks the application's menu bar: the tree of items and captions, the accessor functions, the
 * enabling pass and the dispatch of commands. The tests share the single MenuBar2 instance, so
 * what one changes in it, such as a caption or the frontWindow function, is still there for the
 * next. An enabling pass combines the application's handlers with those of the window that
 * frontWindow returns, and a command is offered to that window first. Handlers are bound in the
 * fixture, because without them the enabling and dispatch tests would have nothing to find.
 */
#include "App.h"
#include "MenuBar2.h"
#include "ShellFixture.h"
#include "WindowMenuItem.h"
#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QTest>

namespace {

// One expected item. The path holds the names of the parents and not their captions, and is empty
// for the top-level menus. Separators are listed too: they have names of their own and the caption
// "-".
struct Entry {
    const char* path; // parent names joined by "/"
    const char* name;
    QString text;
    const char* shortcut;
    bool autoEnable;
};

// The single ellipsis character, not three periods; the captions must match it exactly. It has to
// stay above the table, whose initialisers use it and run in order of definition.
const QString dots = QStringLiteral("\u2026");

// The whole bar below the root, in menu order (the Window menu's own entries excluded).
const Entry expectedBar[] = {
    {"", "FileMenu", "&File", "", true},
    {"FileMenu", "FileRandomChord", "Random Chord", "Ctrl+R", true},
    {"FileMenu", "UntitledMenu8", "-", "", true},
    {"FileMenu", "FileClose", "Close Window", "Ctrl+W", true},
    {"FileMenu", "UntitledMenu7", "-", "", true},
    {"FileMenu", "FileImportProgression", "Import Progression", "", false},
    {"FileMenu/FileImportProgression", "ImportProgressionOrvellaprogression",
     "Orvella progression" + dots, "", true},
    {"FileMenu/FileImportProgression", "ImportProgressionChordProfile", "ChordPro file" + dots, "",
     true},
    {"FileMenu", "FileExportprogression", "Export Progression", "", false},
    {"FileMenu/FileExportprogression", "ExportProgressionOrvelladocument",
     "as Orvella progression" + dots, "", false},
    {"FileMenu/FileExportprogression", "ExportProgressionStandardMIDIfile",
     "as Standard MIDI" + dots, "", false},
    {"FileMenu/FileExportprogression", "ExportProgressionMusicXML", "as MusicXML" + dots, "",
     false},
    {"FileMenu/FileExportprogression", "ExportProgressionPlaintextfile", "as plain text" + dots, "",
     false},
    {"FileMenu", "UntitledMenu6", "-", "", true},
    {"FileMenu", "FilePageSetup", "Page Setup" + dots, "", true},
    {"FileMenu", "FilePrint", "Print" + dots, "Ctrl+P", false},
    {"FileMenu", "UntitledMenu5", "-", "", true},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q", true},
    {"", "EditMenu", "&Edit", "", true},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z", true},
    {"EditMenu", "UntitledMenu4", "-", "", true},
    {"EditMenu", "EditCut", "&Cut", "Ctrl+X", true},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", true},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", true},
    {"EditMenu", "EditClear", "Delete", "", false},
    {"EditMenu", "EditSelectAll", "Select All", "Ctrl+A", true},
    {"EditMenu", "UntitledMenu3", "-", "", true},
    {"EditMenu", "SpecialChars", "Special Characters" + dots, "", true},
    {"EditMenu", "UntitledItem", "-", "", true},
    {"EditMenu", "about", "About Orvella", "", true},
    {"EditMenu", "Edit1", "-", "", true},
    {"EditMenu", "prefer", "Preferences" + dots, "Ctrl+,", true},
    {"EditMenu", "Edit", "-", "", true},
    {"", "ToolsMenu", "&Tools", "", false},
    {"ToolsMenu", "ToolsProgressions", "Progressions", "", true},
    {"ToolsMenu", "ToolsReverseLookup", "Reverse Lookup", "", true},
    {"ToolsMenu", "UntitledMenu1", "-", "", true},
    {"ToolsMenu", "ToolsMetronome", "Metronome", "Ctrl+G", true},
    {"ToolsMenu", "ToolsTempoFinder", "Tempo Finder", "Ctrl+T", true},
    {"", "WindowMenu", "&Window", "", true},
};

// Walks the tree depth first and adds each item before its children, which is the order of the
// table above. An item inside the Import submenu gets the path "FileMenu/FileImportProgression".
// The Window menu is added but not entered, so its own entries cannot upset the count. The
// pointers in the list still belong to the bar.
void flatten(const MenuItem* item, const QString& path,
             QList<std::pair<QString, const MenuItem*>>& out) {
    for (int i = 0; i < item->Count(); ++i) {
        const MenuItem* child = item->Item(i);
        out.append({path, child});
        if (child->Name() != QLatin1String("WindowMenu"))
            flatten(child, path.isEmpty() ? child->Name() : path + '/' + child->Name(), out);
    }
}

class MenuBarTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        bar = MenuBar2::instance();
        // Static, so the handlers are bound once for the whole run, however many tests use this
        // fixture and the shared bar.
        static bool bound = false;
        if (!bound)
            ApplicationAddMenuHandlers();
        bound = true;
    }
    // item() throws for an unknown name, so a misspelt name in a test shows up as an error and not
    // as a disabled item.
    bool enabled(const char* name) const { return bar->item(QLatin1String(name))->Enabled(); }
    // Points to the shared instance, which the fixture does not own or delete.
    MenuBar2* bar = nullptr;
};

TEST_F(MenuBarTest, TreeHasEveryMenuItemCaptionShortcutAndFlagInOrder) {
    QList<std::pair<QString, const MenuItem*>> actual;
    flatten(bar, QString(), actual);
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists
    // and would run past the end of the shorter table.
    ASSERT_EQ(actual.size(), qsizetype(std::size(expectedBar)));
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const Entry& e = expectedBar[i];
        const auto& [path, item] = actual[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(path, QLatin1String(e.path));
        EXPECT_EQ(item->Name(), QLatin1String(e.name));
        EXPECT_EQ(item->Text(), e.text);
        // An empty string makes an empty key sequence, so rows without a shortcut also check that
        // the item has none.
        EXPECT_EQ(item->KeyShortcut(), QKeySequence(QLatin1String(e.shortcut)));
        EXPECT_EQ(item->AutoEnable(), e.autoEnable);
    }
}

TEST_F(MenuBarTest, EveryMenuTitleHasALetterOfItsOwnForAlt) {
    QMap<QKeySequence, QString> taken;
    for (int i = 0; i < bar->Count(); ++i) {
        const MenuItem* menu = bar->Item(i);
        // Qt turns the letter after "&" into a key sequence, "&File" into Alt+F, and gives an
        // empty one when the caption marks no letter. Two menus with the same letter would make
        // that key ambiguous.
        const QKeySequence letter = QKeySequence::mnemonic(menu->Text());
        EXPECT_FALSE(letter.isEmpty()) << menu->Name().toStdString();
        EXPECT_FALSE(taken.contains(letter))
            << menu->Name().toStdString() << " and " << taken.value(letter).toStdString();
        taken.insert(letter, menu->Name());
    }
}

TEST_F(MenuBarTest, AccessorsReturnTheBarsOwnItemsFromAnyDepth) {
    const std::pair<MenuItem* (*)(), const char*> accessors[] = {
        {EditClear, "EditClear"},
        {EditPaste, "EditPaste"},
        {EditCopy, "EditCopy"},
        {EditCut, "EditCut"},
        {FilePrint, "FilePrint"},
        {FilePageSetup, "FilePageSetup"},
        {FileExportprogression, "FileExportprogression"},
        {ExportProgressionPlaintextfile, "ExportProgressionPlaintextfile"},
        {ExportProgressionMusicXML, "ExportProgressionMusicXML"},
        {ExportProgressionStandardMIDIfile, "ExportProgressionStandardMIDIfile"},
        {ExportProgressionOrvelladocument, "ExportProgressionOrvelladocument"},
        {FileImportProgression, "FileImportProgression"},
        {ImportProgressionChordProfile, "ImportProgressionChordProfile"},
        {ImportProgressionOrvellaprogression, "ImportProgressionOrvellaprogression"},
    };
    for (const auto& [accessor, name] : accessors) {
        MenuItem* item = accessor();
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->Name(), QLatin1String(name));
        // A second call must give the same pointer, which shows that the accessor neither copies
        // nor creates an item.
        EXPECT_EQ(item, accessor()) << name;
    }
    EXPECT_EQ(MenuBar2::instance(), bar);
    EXPECT_NE(dynamic_cast<WindowMenuItem*>(bar->Child(QStringLiteral("WindowMenu"))), nullptr);
    // Child() looks at direct children only. This item lies two levels down, under FileMenu and
    // FileExportprogression, and is not found, whereas item() searches the whole tree.
    EXPECT_EQ(bar->Child(QStringLiteral("ExportProgressionMusicXML")), nullptr);
    EXPECT_THROW(bar->item(QStringLiteral("NoSuchItem")), std::exception);

    // Re-captioning through an accessor shows in the bar.
    EditCopy()->setText(QStringLiteral("Copy Keyboard"));
    EXPECT_EQ(bar->item(QStringLiteral("EditCopy"))->Text(), QStringLiteral("Copy Keyboard"));
    // Puts the caption back, since the bar outlives this test and the tree test expects "&Copy".
    EditCopy()->setText(QStringLiteral("&Copy"));
}

// A window with an enabling step and a handler of its own, like the progression editor.
class EditorLikeWindow : public QMainWindow, public MenuTarget {
public:
    // Goes against the application on purpose: it switches on two items that the application
    // leaves off, and switches off Copy, which the application has bound.
    void enableMenuItems() override {
        EditPaste()->setEnabled(true);
        FileExportprogression()->setEnabled(true);
        EditCopy()->setEnabled(false);
    }
    // Notes each name offered, then claims EditCopy alone. Returning true ends the dispatch here;
    // false passes the command on to the application.
    bool menuAction(const QString& name) override {
        handled << name;
        return name == QLatin1String("EditCopy");
    }
    QStringList handled;
};

TEST_F(MenuBarTest, EnablingFollowsBindingsTheApplicationStepAndTheFrontWindow) {
    bar->frontWindow = [] { return static_cast<QWidget*>(nullptr); };
    // The pass works out the state of the items with no front window, so the table below shows
    // what the application enables by itself.
    bar->runEnablingPass();
    struct Case {
        const char* name;
        bool enabled;
    } withoutWindow[] = {
        {"FileMenu", true},
        {"EditMenu", true},
        {"ToolsMenu", true},
        {"WindowMenu", true},
        {"FileRandomChord", true},
        {"FileClose", true},
        {"EditCopy", true},
        {"SpecialChars", true},
        {"about", true},
        {"prefer", true},
        {"ToolsProgressions", true},
        {"ToolsTempoFinder", true},
        {"FileQuit", true},
        {"ImportProgressionChordProfile", true},
        // App's own enabling step
        {"FilePageSetup", true},
        {"FileImportProgression", true},
        // no handler anywhere
        {"EditUndo", false},
        {"EditSelectAll", false},
        // only the progression editor binds these
        {"EditCut", false},
        {"EditPaste", false},
        {"EditClear", false},
        {"FilePrint", false},
        {"FileExportprogression", false},
        {"ExportProgressionMusicXML", false},
        {"UntitledMenu8", false},
    };
    for (const Case& c : withoutWindow)
        EXPECT_EQ(enabled(c.name), c.enabled) << c.name;

    EditorLikeWindow window;
    // Hands over a plain QWidget pointer, so the bar has to find the window's MenuTarget side by
    // itself.
    bar->frontWindow = [&window] { return static_cast<QWidget*>(&window); };
    bar->runEnablingPass();
    EXPECT_TRUE(enabled("EditPaste"));
    EXPECT_TRUE(enabled("FileExportprogression"));
    // Neither the application nor this window enables Cut, so having a front window is not enough
    // to switch it on.
    EXPECT_FALSE(enabled("EditCut"));
    // The application binds Copy with AutoEnable, so no window's enabling can take it away.
    EXPECT_TRUE(enabled("EditCopy"));
    // The function above refers to a local window, so it is replaced before that window is
    // destroyed. A later pass would otherwise reach a dead object.
    bar->frontWindow = [] { return static_cast<QWidget*>(nullptr); };
}

TEST_F(MenuBarTest, FrontWindowHandlerRunsBeforeTheApplications) {
    int metronome = 0, copies = 0;
    AppHooks::registry().showMetronome = [&] { ++metronome; };
    AppHooks::registry().copyKeyboard = [&] { ++copies; };
    EditorLikeWindow window;
    window.setWindowTitle(QStringLiteral("Chord Browser"));
    bar->frontWindow = [&window] { return static_cast<QWidget*>(&window); };

    EXPECT_TRUE(bar->performAction(EditCopy())); // taken by the window
    EXPECT_TRUE(bar->performAction(bar->item(QStringLiteral("ToolsMetronome")))); // declined
    // Both commands reached the window, the declined one too, so the application's handler ran as
    // a fallback and not instead of the window's.
    EXPECT_EQ(window.handled, QStringList({"EditCopy", "ToolsMetronome"}));
    EXPECT_EQ(metronome, 1);
    EXPECT_EQ(copies, 0);
    // The window declines Undo and the application has no handler for it, so the result is false.
    EXPECT_FALSE(bar->performAction(bar->item(QStringLiteral("EditUndo"))));
    bar->frontWindow = [] { return static_cast<QWidget*>(nullptr); };
}

TEST_F(MenuBarTest, ShortcutRunsAnEnablingPassAndTheCommand) {
    int metronome = 0;
    AppHooks::registry().showMetronome = [&] { ++metronome; };
    QMainWindow window;
    // The main window takes ownership of the created QMenuBar; the items behind it stay with the
    // shared bar.
    window.setMenuBar(bar->createMenuBar(&window));
    window.show();
    window.activateWindow();
    // Shortcuts are matched against the active window, so the key press must wait until this one
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bar->item(QStringLiteral("ToolsMetronome"))->setEnabled(false); // stale state before the pass
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(metronome, 1);
    // Ctrl+G must have refreshed the item before running it: it was disabled above, and both the
    // count and this state show that the pass came first.
    EXPECT_TRUE(bar->item(QStringLiteral("ToolsMetronome"))->Enabled());
}

} // namespace
