/*
 * Answers the editor's calls from the shell's hooks where set and from built-in defaults
 * otherwise, looking in the one shared registry on each call.
 */
#include "EditorHooks.h"
#include <QApplication>

namespace EditorHooks {

Registry& registry() {
    static Registry hooks;
    return hooks;
}

QString lProgressions() {
    if (registry().text) {
        const QString shown = registry().text(QStringLiteral("lProgressions"));
        if (!shown.isEmpty())
            return shown;
    }
    return QStringLiteral("Progressions");
}

void beep() {
    if (registry().beep)
        registry().beep();
    else
        QApplication::beep();
}

QList<std::shared_ptr<ovProgressionChord>>& chordClip() {
    if (registry().chordClip)
        return registry().chordClip();
    // Chords kept here are not carried over to a hook installed later.
    static QList<std::shared_ptr<ovProgressionChord>> own;
    return own;
}

} // namespace EditorHooks
