#pragma once
// The progression editor, "Progressions": the user's progressions in a list on the left, the
// selected one's title, composer, tempo and Loop flag above a table of its chords on the right,
// add and delete buttons under both lists, and a toolbar with Play/Pause, Print, Import and
// Export. The selected progression is the list's selected row and the chords shown are that
// progression's, both looked up afresh from ovProgressionManager::Progressions at each use.
// Every edit saves the progressions at once.
//
// The handlers are public so that tests can drive them as the controls do.
#include "ProgressionSteps.h"
#include "bqSpiffyWindow.h"
#include "ovProgression.h"
#include <QElapsedTimer>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class BQBasicPictureButton;
class BQButtonBar;
class ChordTable;
class EditField;
class MetalListBox;
class PlayPauseButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QToolBar;
class QToolButton;
class RebuildableCCM;
class SmartSplitter;
class SoundSchedule;
class Timer;
class TimerClock;

class progressionsWindow : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The one editor; the first call creates and opens it. A closed editor is destroyed and the
    // next call makes a new one.
    static progressionsWindow* instance();
    // The open editor, or null; never creates one.
    static progressionsWindow* existing();
    // Drives the playback timer of editors made afterwards, with now() giving that clock's
    // present time in milliseconds; null means the event loop and its own clock.
    static void setTimerClock(TimerClock* clock, std::function<std::int64_t()> now = {});

    // The private drag type of a chord-table row being reordered is RowReorder's; a dropped
    // reverse-lookup result carries this type.
    static const char* const resultMimeType;
    // The design size of the area below the toolbar.
    static constexpr int kDesignWidth = 547;
    static constexpr int kDesignHeight = 291;

    ~progressionsWindow() override;

    // The selected progression, or null.
    ovProgressionPtr selectedProgression() const;

    // Refills the progression list; afterwards no row is selected.
    void loadProgressionList();
    // Refills the chord table from the selected progression and sets the Loop checkbox.
    void showChords();
    void deleteSelectedProgression();
    void addNewProgression();

    // Display.
    void updateGUI();

    // Chord table.
    void proglist_CellClick(int row, int column, bool contextual);
    void proglist_CellLostFocus(int row, int column, const QString& text);
    void proglist_KeyDown(const QString& key);
    void proglist_DoubleClick();
    void proglist_Change();
    void proglist_DragReorderRows(int from, int newPosition);
    // True when the drop added a chord.
    bool proglist_DropObject(const QMimeData* data, bool fromThisProgram);
    void addchord_Action();
    void delchord_Action();
    void showActiveChord();
    void deleteActiveChord();

    // Progression list and header.
    void grouplist_Change();
    void grouplist_KeyDown(const QString& key);
    void grouplist_DragReorderRows(int from, int newPosition);
    void titleEdit_LostFocus();
    void composerEdit_LostFocus();
    void editTempo_LostFocus();
    void loopCheckbox_Action();

    // Playback.
    void playProgression();
    void stopProgression();
    void progMover_Action();
    bool isPlaying() const;

    // Clipboard.
    void copySelChord();
    void cutSelChord();
    bool pasteAvailable() const;
    void pasteChords();

    // Contextual menus and menu-bar commands.
    void chordmenu_Build();
    void chordmenu_Action(const QString& item);
    void duplicateChord();
    void grouplist_CellClick(const QPoint& pos);
    // A new contextual menu of the progression list, owned by the window.
    QMenu* progContext();
    void decideMenus();
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditPaste_Action();
    bool _EditClear_Action();

    // Toolbar.
    void tb_Action(QAction* item);

    // Controls, also reached by object name.
    ChordTable* proglist() const { return m_proglist; }
    MetalListBox* grouplist() const { return m_grouplist; }
    EditField* titleEdit() const { return m_titleEdit; }
    EditField* composerEdit() const { return m_composerEdit; }
    EditField* editTempo() const { return m_editTempo; }
    QCheckBox* loopCheckbox() const { return m_loopCheckbox; }
    BQBasicPictureButton* addprog() const { return m_addprog; }
    BQBasicPictureButton* delprog() const { return m_delprog; }
    BQBasicPictureButton* addchord() const { return m_addchord; }
    BQBasicPictureButton* delchord() const { return m_delchord; }
    QToolBar* tb() const { return m_tb; }
    PlayPauseButton* playpause() const { return m_playpause; }
    QToolButton* exportButton() const { return m_exportButton; }
    QToolButton* importButton() const { return m_importButton; }
    QAction* printButton() const { return m_printButton; }
    Timer* progMover() const { return m_progMover.get(); }
    RebuildableCCM* chordmenu() const { return m_chordmenu; }
    SmartSplitter* splitty() const { return m_splitty; }
    // The content area below the toolbar that holds every other control.
    QWidget* pane() const { return m_pane; }

protected:
    void SetPrefSave() override;
    void Open() override;
    void Close() override;
    void EnableMenuItems() override;
    void Resized() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    progressionsWindow();
    void createControls();
    void tb_Open();
    void AddMenuHandlers();
    void splitty_Open();
    void layOutPanes();
    void printSelected();
    void chordmenu_Open();
    // Whether the chord commands apply: the chord table has the focus or its menu is open.
    bool chordTableIsTarget() const;
    // The window's text field that has the keyboard focus, if any.
    QLineEdit* focusedTextField() const;
    // The clock the steps are placed by: the browser's player's sample clock, or where it has
    // none (its notes go out at once) the milliseconds of nowMs().
    struct StepClock {
        std::shared_ptr<SoundSchedule> schedule;
        int rate;           // units a second
        std::int64_t now;   // the first unit not yet rendered (or now)
        std::int64_t safe;  // the first unit a note placed now still sounds on time at
        std::int64_t reach; // steps starting up to here are placed
    };
    StepClock stepClock();
    // Places every step within the reach, from the next one on the grid, and arms the timer
    // for the next top-up.
    void placeSteps();
    // One step on its point of the grid: it ends the chord before there and sounds its own.
    void playSelectedRow(const StepClock& clock, std::int64_t at, int row,
                         const ovProgressionChordPtr& chord, int length);
    // After an edit while playing: takes back what was placed from the first step not yet
    // begun and places it again from the edited progression; from the first row when the
    // chord table was refilled (it no longer shows the row the pass was on).
    void replanSteps(bool fromFirstRow);
    // Ends playback; takeBack also takes back and silences what is placed and sounding.
    void endPlayback(bool takeBack);
    // Shows each placed step's row and chord when its sound is heard (at once without a
    // sample), and ends the pass when its end is heard.
    void showHeardSteps();
    std::int64_t nowMs() const;
    // The index of p in the list, -1 when it is no longer there.
    static int indexOf(const ovProgressionPtr& p);
    // Stores a field typed for the progression shown in the header before the header is
    // filled for another one.
    void commitPendingHeader();
    void commitTitle(bool refillList);
    void commitComposer();
    void commitTempo();
    void saveProgressions();

    QWidget* m_pane = nullptr;
    BQButtonBar* m_bb2 = nullptr;
    BQButtonBar* m_bb1 = nullptr;
    ChordTable* m_proglist = nullptr;
    MetalListBox* m_grouplist = nullptr;
    QWidget* m_grouplistViewport = nullptr;
    std::unique_ptr<Timer> m_progMover;
    // Steps placed ahead of their sound, shown when their sample is heard (at once without
    // one); row -1 is the end of the pass.
    struct HeardStep {
        std::optional<std::int64_t> sample;
        int row;
        ovChordPtr chord;
    };
    std::deque<HeardStep> m_toShow;
    std::unique_ptr<Timer> m_showMover;
    RebuildableCCM* m_chordmenu = nullptr;
    BQBasicPictureButton* m_addchord = nullptr;
    QToolBar* m_tb = nullptr;
    QLabel* m_bpmCaption = nullptr;
    EditField* m_editTempo = nullptr;
    EditField* m_composerEdit = nullptr;
    EditField* m_titleEdit = nullptr;
    QLabel* m_titleCaption = nullptr;
    QLabel* m_authorCaption = nullptr;
    QLabel* m_tempoCaption = nullptr;
    BQBasicPictureButton* m_addprog = nullptr;
    SmartSplitter* m_splitty = nullptr;
    BQBasicPictureButton* m_delprog = nullptr;
    BQBasicPictureButton* m_delchord = nullptr;
    QCheckBox* m_loopCheckbox = nullptr;
    QLabel* m_loopCaption = nullptr;

    PlayPauseButton* m_playpause = nullptr;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_importButton = nullptr;
    QAction* m_printButton = nullptr;

    // The progression whose values the header fields were last filled with.
    std::weak_ptr<ovProgression> m_headerFor;
    bool m_fillingList = false;
    bool m_settingLoop = false;
    bool m_firstStep = false;
    // The progression being played: choosing it again (a refill of the list) goes on playing.
    std::weak_ptr<ovProgression> m_playing;
    // The next point of the step grid and the row of the step there; -1: the pass ends there.
    std::optional<ProgressionSteps::Grid> m_grid;
    int m_nextRow = -1;
    // The end of the pass has been placed and waits to be heard.
    bool m_endPlaced = false;
    // The steps placed, from the last one that has begun.
    struct PlacedStep {
        std::int64_t at;
        int row;
    };
    std::deque<PlacedStep> m_placed;
    QElapsedTimer m_sinceStart;
    bool m_chordMenuOpen = false;
};
