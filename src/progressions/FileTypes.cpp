/*
 * Holds the four document types and builds dialog filters and name tests from their extension
 * lists. The types live in one table made on first use, so references and pointers to them stay
 * valid until the program ends. Lookup by name works only after _Initialize, whereas the accessors
 * and the dialog types need no such call.
 */
#include "FileTypes.h"
#include <QList>

QStringList FileType::extensionList() const {
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString FileType::nameFilter() const {
    QStringList patterns;
    // The extensions ".cho;.crd" of a type named "Song" give "Song (*.cho *.crd)".
    for (const QString& ext : extensionList())
        patterns << QLatin1Char('*') + ext;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace FileTypes {
namespace {

struct Table {
    FileType chordProgression{QStringLiteral("Orvella Document"), QStringLiteral(".ovprog")};
    FileType chordProFile{QStringLiteral("ChordPro file"),
                          QStringLiteral(".cho;.crd;.chopro;.chordpro;.pro")};
    FileType midiFile{QStringLiteral("MIDI file"), QStringLiteral(".mid")};
    FileType musicXML{QStringLiteral("MusicXML"), QStringLiteral(".xml")};
};

Table& table() {
    static Table t;
    return t;
}

bool& initialised() {
    static bool done = false;
    return done;
}

} // namespace

void _Initialize() {
    initialised() = true;
}

const FileType& pChordProgression() {
    return table().chordProgression;
}
const FileType& pChordProFile() {
    return table().chordProFile;
}
const FileType& pMIDIFile() {
    return table().midiFile;
}
const FileType& pMusicXML() {
    return table().musicXML;
}

bool hasExtension(const FileType& type, const QString& fileName) {
    // The name must be longer than the extension: "a.mid" passes, a bare ".mid" does not.
    for (const QString& ext : type.extensionList())
        if (fileName.endsWith(ext, Qt::CaseInsensitive) && fileName.size() > ext.size())
            return true;
    return false;
}

const FileType* registered(const QString& name) {
    // Before registration every name is unknown, though the table itself could already be read.
    if (!initialised())
        return nullptr;
    // Names are compared exactly, letter case included: "MIDI file" is found, "MIDIFile" is not.
    for (const FileType* t : {&pChordProgression(), &pChordProFile(), &pMIDIFile(), &pMusicXML()})
        if (t->name == name)
            return t;
    return nullptr;
}

FileType nativeSaveType() {
    return {QStringLiteral("ChordProgression"), QStringLiteral(".ovprog")};
}
FileType nativeOpenType() {
    return {QStringLiteral("chord progression"), QStringLiteral(".ovprog")};
}
FileType textSaveType() {
    return {QStringLiteral("TextPlain"), QStringLiteral(".txt")};
}
FileType musicXMLSaveType() {
    return {QStringLiteral("MusicXML"), QStringLiteral(".xml")};
}
FileType midiSaveType() {
    return {QStringLiteral("MIDIFile"), QStringLiteral(".mid")};
}
FileType chordProOpenType() {
    // Takes the extensions from the table entry, so a change there reaches the import dialog too.
    return {QStringLiteral("ChordPro"), pChordProFile().extensions};
}

} // namespace FileTypes
