/*
 * Points the shell's editor hooks at the progression editor and gives the editor its texts, chord
 * clipboard and reverse-lookup results from the shell. The editor window itself is created only
 * when a hook first asks to show it.
 */
#include "EditorLink.h"
#include "App.h"
#include "AppHooks.h"
#include "EditorHooks.h"
#include "LanguageStuff.h"
#include "progressionsWindow.h"

namespace EditorLink {

void install() {
    AppHooks::Registry& hooks = AppHooks::registry();
    hooks.showProgressionEditor = [] { progressionsWindow::instance()->Show(); };
    // A new editor fills its list when it opens; only an open one needs refilling.
    hooks.reloadProgressionList = [] {
        if (progressionsWindow* editor = progressionsWindow::existing())
            editor->loadProgressionList();
    };

    EditorHooks::Registry& editor = EditorHooks::registry();
    editor.text = [](const QString& name) {
        return LanguageStuff::lookup(QStringLiteral("LanguageStuff.") + name, QString());
    };
    // The explicit reference type matters: without it the lambda would return a copy, and chords
    // copied in the editor would never reach App's list. App is never destroyed, so the reference
    // stays valid.
    editor.chordClip = []() -> QList<std::shared_ptr<ovProgressionChord>>& {
        return App::instance()->chordClip;
    };
    editor.reverseLookupResult = AppHooks::reverseLookupResult;
}

} // namespace EditorLink
