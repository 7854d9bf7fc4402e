#pragma once
// The chord browser, "Chord Browser": the program's main window. It holds one chord at a time,
// activeChord, shows it on the three-octave keyboard "kk", plays it through its note player
// "player", and lets the user change it with the root popup "thenote", the type popup
// "thekind", the octave strip "octscroll", the inversion buttons "invl" and "invr", the keys,
// the mouse, MIDI notes and dropped reverse-lookup results. Closing it ends the program.
#include "DragMetalMidiWindow.h"
#include "ovChord.h"
#include <QPointer>
#include <functional>
#include <memory>

class bqSpiffyPopup;
class ovChordTypeMenu;
class ovInfoButton;
class ovInversionButton;
class ovKeyboardCanvas;
class ovNotePlayer;
class ovOctaveControl;
class ovToolboxButton;
class PlasticButtonClass;
class QMimeData;
class RebuildableCCM;

class MainWindow : public DragMetalMidiWindow {
    Q_OBJECT
public:
    // The one chord browser; the first call creates and opens it. A closed browser is destroyed
    // and the next call makes a new one.
    static MainWindow* instance();
    // The open browser, or null; never creates one.
    static MainWindow* existing();

    // Makes the note player the browser plays through; tests put a recorder here. Null gives
    // the player on the shared synthesizer.
    using PlayerFactory = std::function<std::unique_ptr<ovNotePlayer>()>;
    static void setPlayerFactory(PlayerFactory factory);

    // The private drag type of a reverse-lookup result row: the row's index as decimal text.
    static const char* const resultMimeType;
    // The chord of a dropped reverse-lookup row: taken only from a drag within this program,
    // under resultMimeType, with a decimal index the lookup still has; otherwise null.
    static ovChordPtr droppedResult(const QMimeData* data, bool fromThisProgram,
                                    const std::function<ovChordPtr(int index)>& lookup);

    ~MainWindow() override;

    ovChordPtr activeChord;
    int currentInversion = 0;
    bool doneSwitching = false;

    void changeActive(const ovChordPtr& chord);
    // Plays the active chord, or the given one, by the "playMethod" preference.
    void playNow(bool alternate, int length, const ovChordPtr& chord = nullptr);
    void showActiveChord();
    void updateActiveChord();
    void updateInversionButtons();
    void showagain();
    void loadCurrentSettings();
    void properSize();

    // The key handler: the key as one character (Return 13, arrows 28..31, Option+Space
    // U+00A0) and whether Option is down. Returns false for every key.
    bool Event_KeyDown(const QString& key, bool option);

    // The control handlers.
    void invl_Action();
    void invr_Action();
    void playbutton_Action(bool option);
    void kk_KeyGoDown(int key);
    void kk_KeyGoUp(int key);
    // A drop on the keyboard; true when it was taken.
    bool kk_DropObject(const QMimeData* data, bool fromThisProgram);
    void infoButton_MouseUp();
    void toggleGroups_MouseDown();
    void tmenu_Action(const QString& item);
    void octscroll_changedSelection();

    // Puts a picture of the keyboard on the clipboard (the application's Copy Keyboard).
    void copyKeyboard();
    // A picture of the keyboard as it is shown, frame included.
    QImage keyboardPicture() const;
    // Random Chord: steps the root popup and the type popup up that many rows.
    void randomChord(int rootSteps, int typeSteps);

    // Controls, also reached by name ("thenote", "thekind", "kk", "infoButton", ...).
    bqSpiffyPopup* thenote() const { return m_thenote; }
    ovChordTypeMenu* thekind() const { return m_thekind; }
    ovKeyboardCanvas* kk() const { return m_kk; }
    ovOctaveControl* octscroll() const { return m_octscroll; }
    ovInfoButton* infoButton() const { return m_infoButton; }
    ovInversionButton* invl() const { return m_invl; }
    ovInversionButton* invr() const { return m_invr; }
    ovToolboxButton* toggleGroups() const { return m_toggleGroups; }
    PlasticButtonClass* playbutton() const { return m_playbutton; }
    RebuildableCCM* tmenu() const { return m_tmenu; }
    // The note player "player". The browser makes it once its first picture is on screen, so
    // that starting the synthesizer (and loading its SoundFont) never delays the window; any
    // earlier use makes it at once.
    ovNotePlayer* player();

protected:
    void SetPrefSave() override;
    void Open() override;
    void Close() override;
    void EnableMenuItems() override;
    void midiSent(int note, int velocity) override;

    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts reading the pictures the browser shows when it opens.
    static void prefetchOpeningPictures();

    MainWindow();
    void createControls();
    void inversionStep(int delta);
    void setCopyCaption(bool keyboard);
    void thenote_Change();
    void thekind_Change();

    ovInfoButton* m_infoButton = nullptr;
    bqSpiffyPopup* m_thenote = nullptr;
    ovChordTypeMenu* m_thekind = nullptr;
    std::unique_ptr<ovNotePlayer> m_player;
    int m_instrument = 1;
    bool m_playerScheduled = false;
    ovKeyboardCanvas* m_kk = nullptr;
    ovInversionButton* m_invl = nullptr;
    ovInversionButton* m_invr = nullptr;
    ovToolboxButton* m_toggleGroups = nullptr;
    PlasticButtonClass* m_playbutton = nullptr;
    RebuildableCCM* m_tmenu = nullptr;
    ovOctaveControl* m_octscroll = nullptr;
    QString m_plainCopyText;
};
