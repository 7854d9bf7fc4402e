#pragma once
// The user's one list of progressions, kept in the preference tree under "progressions" and
// written to the preference file after every change; and the documents progressions are
// imported from and exported to. Dialogs and the editor refresh go through ovFileDialogs;
// failures are told to the user through platform::showMessageBox and never end the program.
#include "ovProgression.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace ovProgressionManager {

// Every progression the user has, in the order of the editor's list.
extern QList<ovProgressionPtr> Progressions;

// Appends p and saves.
bool addProgression(const ovProgressionPtr& p);
// Removes the progression at index and saves; throws platform::OutOfBoundsException for an
// index outside the list, before anything changes.
bool deleteProgression(int index);
// Moves the progression at `from` to `to` of the list without it, then saves. Both must lie in
// 0..count-1; otherwise throws platform::OutOfBoundsException and nothing changes.
bool moveProgression(int from, int to);

// Stores the whole list under "progressions" and writes the preference file. Returns whether
// the file was written; the store tells the user of a failure, and the list stays in memory.
bool writeToPrefs();
// Rebuilds the list from the preference tree. An element that cannot be read is left out and
// the others are kept; the preference file is then copied aside before the next save drops
// the bad element. Never throws.
void loadFromPrefs();
// The elements loadFromPrefs left out, as "position: reason" texts (for the log and tests).
QStringList droppedAtLoad();

// Native documents (".ovprog").
QByteArray nativeDocument(const ovProgression& p);
void exportProgressionNative(const ovProgression& p);
void importNativeProgression();
// Reads the document, adds its progression and, when refresh is set, refills the editor's
// list. Returns whether a progression was added; on failure tells the user and adds nothing.
bool loadOVProg(const QString& path, bool refresh);
// The progression a native document's bytes hold, or nullptr and (when given) why not.
ovProgressionPtr nativeProgression(const QByteArray& bytes, QString* error = nullptr);

// Exports, each through the save dialog; a failure is told to the user.
void exportProgressionText(const ovProgression& p);
void exportProgressionMusicXML(const ovProgression& p);
void exportProgressionMIDI(const ovProgression& p);

// Longer than any song's title or composer; longer ones are cut on import, before they cost
// the editor and the preference file anything.
inline constexpr qsizetype kMaxChordProFieldChars = 1000;
// What a ChordPro import could not keep as the song sheet wrote it.
struct ChordProOmissions {
    // The title or the subtitle was cut to kMaxChordProFieldChars.
    bool title = false;
    bool composer = false;
    // Chords that name no type of the program and were left out, as written, once each, in
    // text order. Empty annotations, the "N.C." mark and "[*remark]"s are no chords.
    QStringList unreadChords;
    // Slash chords imported in root position, as their bass note is none of their tones.
    QStringList chordsWithoutBass;
    // The chords of chord grids, which the import does not read, as written, once each, in
    // text order.
    QStringList gridChords;
};

// ChordPro import: through the open dialog, or of a file named from outside. The file's import
// tells the user why it failed and adds nothing then; a sheet that writes chords of which none
// can be read is not imported.
void importChordPro();
bool importChordProFile(const QString& path);
// Builds a progression from ChordPro bytes (in the encoding chordProText reads), adds it and
// shows it in the editor.
ovProgressionPtr loadChordPro(const QByteArray& bytes);
ovProgressionPtr loadChordPro(const QString& text, ChordProOmissions* omissions = nullptr);
// The progression loadChordPro adds, built without adding it: one two-beat chord per readable
// annotation; a slash chord with the inversion that puts its bass lowest. omissions (when
// given) tells what was cut or left out.
ovProgressionPtr chordProProgression(const QString& text, ChordProOmissions* omissions = nullptr);
// The text of ChordPro bytes: in the encoding their byte-order mark names, else UTF-8 with each
// byte that is not part of a UTF-8 sequence read as Windows-1252; control characters other than
// tab and line breaks are dropped, and every line ends with a line feed alone.
QString chordProText(const QByteArray& bytes);
// The title and the subtitle (the composer) directives' values, colons and braces in them
// kept, each cut to its first kMaxChordProFieldChars characters (a character beyond the Basic
// Multilingual Plane counts as one) and without surrounding blanks; cut (when given) tells
// whether the directive held more.
QString cpGetTitle(const QString& text, bool* cut = nullptr);
QString cpGetComposer(const QString& text, bool* cut = nullptr);
// Each chord annotation's text, in text order, without its brackets, parentheses and
// surrounding blanks; a comment line's ("# ...") annotations are none of the song's.
QStringList cpGetChordStrings(const QString& text);
// The chord a ChordPro chord name denotes ("Bbm7", "G/B", "C6/9"; octave 4), or nullptr.
ovChordPtr cpInterpretChord(const QString& s);

} // namespace ovProgressionManager
