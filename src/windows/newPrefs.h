#pragma once
// "Preferences": every setting the user can change, in five panes (General, Playback,
// Spellings, MIDI Device, Updates) on the page panel "thepanels", switched by the toolbar's
// five toggle buttons. Each pane gives the window its own height: at once when the window
// opens on the stored pane ("lastpref"), animated when the user picks one. Every change goes
// into the preference store at once and the open windows follow; the preference file is
// written when the window closes. A closed window is destroyed; the next one reads every
// preference again.
#include "bqSpiffyWindow.h"
#include <memory>

class PrefsToolbar;
class PrefsVersionCheck;
class bqSpiffyPopup;
class ovInstrumentMenu;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

class newPrefs : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The one preferences window; the first call builds and opens it.
    static newPrefs* instance();
    // The open window, or null; never creates one.
    static newPrefs* existing();

    ~newPrefs() override;

    struct Pane {
        const char* id;
        const char* caption;
        int page;
        int height;
    };
    // In toolbar order: "app", "playback", "spell", "midi", "update".
    static const Pane kPanes[5];

    // True while the Spellings pane puts the stored values into its controls.
    bool settingInitial = false;

    // Shows the pane with that id and pushes its button; immediate sets the height at once,
    // otherwise it is animated. An unknown id changes nothing but the buttons' state.
    void setPane(const QString& pane, bool immediate);
    void updateMidiBoxes();

    // The handlers, named after their control and event.
    void keycolor_Change();
    void keysize_Change();
    void instruments_InstrumentChanged(int instrument);
    void metmed_Change();
    void velSlide_ValueChanged();
    void lenslide_ValueChanged();
    void usestrict_Action();
    void usesimple_Action();
    void rootres_Change();
    void doListenMidi_Action();
    void acceptasroot_Action();
    void thenplay_Action();
    void playInReverse_Action();
    void upcheck_Action();
    void PushButton1_Action();
    void prupdate_Finished(int code);

    PrefsToolbar* PrefsToolbar1() const { return m_toolbar; }
    QStackedWidget* thepanels() const { return m_thepanels; }
    // The update-check connection of this window; null when the shell supplied none.
    PrefsVersionCheck* prupdate() const { return m_prupdate.get(); }

protected:
    void SetPrefSave() override;
    void Open() override;
    void Close() override;

private:
    newPrefs();
    void createControls();
    void createGeneralPane(QWidget* page);
    void createPlaybackPane(QWidget* page);
    void createSpellPane(QWidget* page);
    void createMidiPane(QWidget* page);
    void createUpdatePane(QWidget* page);
    void PrefsToolbar1_Open();
    void openControls();
    void smartResize(int height, bool immediate);
    void updateUpdateDisplay();
    void cancelUpdateCheck();

    PrefsToolbar* m_toolbar = nullptr;
    QStackedWidget* m_thepanels = nullptr;
    bqSpiffyPopup* m_keycolor = nullptr;
    bqSpiffyPopup* m_keysize = nullptr;
    ovInstrumentMenu* m_instruments = nullptr;
    bqSpiffyPopup* m_metmed = nullptr;
    QSlider* m_velSlide = nullptr;
    QSlider* m_lenslide = nullptr;
    QLabel* m_StaticText5 = nullptr;
    QLabel* m_StaticText6 = nullptr;
    QRadioButton* m_usestrict = nullptr;
    QRadioButton* m_usesimple = nullptr;
    bqSpiffyPopup* m_rootres = nullptr;
    QCheckBox* m_doListenMidi = nullptr;
    QCheckBox* m_acceptasroot = nullptr;
    QCheckBox* m_thenplay = nullptr;
    QCheckBox* m_playInReverse = nullptr;
    QCheckBox* m_upcheck = nullptr;
    QPushButton* m_PushButton1 = nullptr;
    QLabel* m_lastUpdateDisplay = nullptr;
    std::unique_ptr<PrefsVersionCheck> m_prupdate;
};
