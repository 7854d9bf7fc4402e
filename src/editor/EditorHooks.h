#pragma once
// What the progression editor needs from the shell above it: its localised texts, the alert
// sound, the chord clipboard and the reverse lookup's results. The shell fills these in at
// start-up; tests install recorders.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class ovChord;
class ovProgressionChord;

namespace EditorHooks {

struct Registry {
    // The localised text of a LanguageStuff function ("lProgressions"); an empty answer keeps
    // the English default.
    std::function<QString(const QString& name)> text;
    // The alert sound. Default: QApplication::beep.
    std::function<void()> beep;
    // The application's in-program clipboard of copied chords. Default: a list of the editor's
    // own that lives as long as the program.
    std::function<QList<std::shared_ptr<ovProgressionChord>>&()> chordClip;
    // The chord of a reverse-lookup result row, or null when no result has that index; a
    // dropped row is taken only through it. Default: none, so no drop adds a chord.
    std::function<std::shared_ptr<ovChord>(int index)> reverseLookupResult;
};

Registry& registry();

QString lProgressions();
void beep();
QList<std::shared_ptr<ovProgressionChord>>& chordClip();

// The private clipboard type that marks chordClip as holding copied chords, and its data.
inline constexpr char clipMimeType[] = "application/x-orvella-ovrd";
inline constexpr char clipMarker[] = "clip";

} // namespace EditorHooks
