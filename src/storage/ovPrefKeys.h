#pragma once
// Every preference key the program uses, with the default its readers pass.
#include <QString>

namespace ovPrefKeys {

inline constexpr char keycolor[] = "keycolor"; // 0 red .. 5 purple, 7 graphite
inline constexpr int keycolorDefault = 4;
inline constexpr char keysize[] = "keysize"; // 0 little, 1 medium, 2 huge
inline constexpr int keysizeDefault = 1;
inline constexpr char instrument[] = "instrument"; // General MIDI 1..128
inline constexpr int instrumentDefault = 1;
inline constexpr char velocity[] = "velocity";
inline constexpr int velocityDefault = 110;
inline constexpr char noteLength[] = "noteLength"; // milliseconds
inline constexpr int noteLengthDefault = 1200;
inline constexpr char playMethod[] = "playMethod"; // 0 block, 1 arpeggio, 2 arpeggio then held
inline constexpr int playMethodDefault = 0;
inline constexpr char opacity[] = "opacity"; // percent
inline constexpr int opacityDefault = 100;

inline constexpr char spellsimple[] = "spellsimple";
inline constexpr bool spellsimpleDefault = false;
inline constexpr char resflat[] = "resflat";
inline constexpr bool resflatDefault = true;
inline constexpr char autoupdate[] = "autoupdate";
inline constexpr bool autoupdateDefault = true;
inline constexpr char midiInput[] = "midiInput";
inline constexpr bool midiInputDefault = false;
inline constexpr char acceptMidiAsRoot[] = "acceptMidiAsRoot";
inline constexpr bool acceptMidiAsRootDefault = false;
inline constexpr char playRootMidi[] = "playRootMidi";
inline constexpr bool playRootMidiDefault = false;
inline constexpr char RLMidiListen[] = "RLMidiListen";
inline constexpr bool RLMidiListenDefault = true;
inline constexpr char firstRun[] = "firstRun";
inline constexpr bool firstRunDefault = true;

inline constexpr char lastpref[] = "lastpref";
inline constexpr char lastprefDefault[] = "playback";
// Page-setup data; read only when present, so it has no default of its own.
inline constexpr char printerSetup[] = "printerSetup";

// Kept directly in the document by their owners: a date node and an array of progressions.
inline constexpr char lastUpdateCheck[] = "lastUpdateCheck";
inline constexpr char progressions[] = "progressions";

// A window's saved position ("left/top") and size ("width/height"), read only when present.
inline QString windowPositionKey(const QString& prefName) {
    return QStringLiteral("w-") + prefName + QStringLiteral("-p");
}
inline QString windowSizeKey(const QString& prefName) {
    return QStringLiteral("w-") + prefName + QStringLiteral("-s");
}

} // namespace ovPrefKeys
