// The plain-text, MusicXML and Standard MIDI File exports.
#include "DocumentFiles.h"
#include "FileTypes.h"
#include "ovProgressionManager.h"

namespace ovProgressionManager {
namespace {

// The file is built only once a path has been chosen, so a cancelled dialog costs no conversion.
// build is a plain function pointer, so the lambdas passed to it cannot capture anything and get
// the progression as their argument.
void exportBytes(const ovProgression& p, const FileType& type,
                 QByteArray (*build)(const ovProgression&)) {
    if (const std::optional<QString> path = DocumentFiles::chooseExportFile(p.getTitle(), type))
        DocumentFiles::writeFile(*path, build(p));
}

} // namespace

void exportProgressionText(const ovProgression& p) {
    exportBytes(p, FileTypes::textSaveType(),
                [](const ovProgression& q) { return q.toPlainText().toUtf8(); });
}

void exportProgressionMusicXML(const ovProgression& p) {
    // UTF-8 matches the encoding that the score's own XML declaration names.
    exportBytes(p, FileTypes::musicXMLSaveType(),
                [](const ovProgression& q) { return q.toMusicXML().toUtf8(); });
}

void exportProgressionMIDI(const ovProgression& p) {
    exportBytes(p, FileTypes::midiSaveType(),
                [](const ovProgression& q) { return q.toMIDIBytes(); });
}

} // namespace ovProgressionManager
