#pragma once
// The one application object: the state that belongs to no window (preference tree, the
// in-program clipboard of progression chords, MIDI input, the iPod export folder), start-up and
// quit, documents handed to the program, the scripting requests and the application-level menu
// commands.
#include "OrvellaConfig.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class MidiInput;
class plst_PropertyList;
class ovProgressionChord;
class QWidget;

// The private clipboard flavour that marks App::chordClip as holding copied chords.
inline constexpr char ovrdMimeType[] = "application/x-orvella-ovrd";

class App : public QObject {
    Q_OBJECT
public:
    // Made on the first call and kept until the process ends.
    static App* instance();

    static constexpr int MajorVersion = ORVELLA_VERSION_MAJOR;
    static constexpr int MinorVersion = ORVELLA_VERSION_MINOR;
    static constexpr int BugVersion = ORVELLA_VERSION_BUG;
    static constexpr int NonReleaseVersion = 0;
    // "major.minor.bug", the form documents and the update check carry.
    static QString versionString();

    // The whole preference set in memory (the store's document; never null).
    static std::shared_ptr<plst_PropertyList> Preferences();

    // The volume of the last iPod installation (written and read by the iPod window).
    QString iPodToGenerate;
    // Chords copied in the progression editor; memory only, empty at every start.
    QList<std::shared_ptr<ovProgressionChord>> chordClip;

    // Start-up once the event loop runs: preferences, stored progressions, chord types, then
    // the first-run window or the chord browser; documents that arrived meanwhile follow.
    void Event_Open();
    // The orderly quit: drops a stale clipboard marker and writes the preference file. Writes
    // nothing when start-up never loaded the preferences, so the file is never replaced by an
    // empty tree.
    void Event_Close();
    // A document handed to the program (command line, desktop, a second launch). Only names
    // ending in ".ovprog" are taken; they go into the progression editor.
    void Event_OpenDocument(const QString& path);
    // Paths from the command line or a second launch; held back until start-up has finished.
    void openDocuments(const QStringList& paths);
    void Event_EnableMenuItems();
    // The scripting requests by their old four-letter IDs: "shcd" (parameters "rtnt" root text
    // and "typp" type name) and "plcd". Answers whether the request was carried out.
    bool Event_HandleAppleEvent(const QString& eventID, const QVariantMap& params);

    // Application-level menu commands, named after their items.
    bool prefer_Action();
    bool about_Action();
    bool FileClose_Action();
    bool ToolsReverseLookup_Action();
    bool ToolsMetronome_Action();
    bool FileRandomChord_Action();
    bool ToolsTempoFinder_Action();
    bool EditCopy_Action();
    bool ToolsProgressions_Action();
    bool FilePageSetup_Action();
    bool SpecialChars_Action();
    bool ImportProgressionChordProfile_Action();
    bool ImportProgressionOrvellaprogression_Action();
    // Bound by name only: the bar has no item of this name.
    bool ToolsOrvellaforiPOd_Action();

    // A message sheet with heading and text; w (may be null) closes together with it on OK.
    void miniMsgBox(const QString& head, const QString& body, QWidget* w);
    // Connects or disconnects MIDI input by the preference "midiInput".
    void setUpMIDI();
    // Imports every example progression shipped with the program.
    void installExamples();
    // The same from one folder: every item whose name contains ".ovprog", in name order.
    // Returns the names of the documents that could not be imported.
    QStringList installExamplesFrom(const QString& folder);
    // The newer look is the one shown on this platform.
    bool isLeopard() const { return true; }
    // Clears the system clipboard when it holds the private flavour "ovrd".
    void privateCheck();

    // The folder the examples are installed from: the compiled-in copies.
    static QString examplesFolder();

    bool startedUp() const { return started; }
    bool preferencesLoaded() const { return prefsLoaded; }
    MidiInput* midiInput() const { return midi.get(); }

    // Runs the page-setup dialog; replaced by tests.
    std::function<bool(QString& setup)> runPageSetupDialog;
    // Starts the character picker; replaced by tests. Answers whether one was started.
    std::function<bool()> startCharacterPicker;

private:
    App();
    ~App() override;

    void firstRun();
    void normalRun();
    void openChordBrowser();
    void routeMidiNote(int note, int velocity);

    std::unique_ptr<MidiInput> midi;
    QStringList pendingDocuments;
    bool started = false;
    bool prefsLoaded = false;
};
