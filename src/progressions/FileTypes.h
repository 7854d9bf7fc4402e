#pragma once
// The four kinds of document the program knows. Dialogs refer to them by name; on Linux a file
// type becomes a dialog name filter and its extensions, and the old Mac type and creator codes
// have no place to go.
#include <QString>
#include <QStringList>

struct FileType {
    QString name;
    QString extensions; // separated by ";", each with its leading dot
    // "Name (*.a *.b)", the form Qt's file dialogs take.
    QString nameFilter() const;
    QStringList extensionList() const;
};

namespace FileTypes {

// Registers the four types; called once at start-up. Calling it again changes nothing.
void _Initialize();

const FileType& pChordProgression();
const FileType& pChordProFile();
const FileType& pMIDIFile();
const FileType& pMusicXML();

// Whether a file name ends in one of the type's extensions, in any letter case.
bool hasExtension(const FileType& type, const QString& fileName);

// The registered type of that name, or nullptr.
const FileType* registered(const QString& name);

// The filters of the import and export dialogs. The save dialogs' filter names mostly match no
// registered type, so each is given the extension it writes.
FileType nativeSaveType();   // "ChordProgression", .ovprog
FileType nativeOpenType();   // "chord progression", .ovprog
FileType textSaveType();     // "TextPlain", .txt
FileType musicXMLSaveType(); // "MusicXML", .xml
FileType midiSaveType();     // "MIDIFile", .mid
FileType chordProOpenType(); // "ChordPro", every extension ChordPro files go by

} // namespace FileTypes
