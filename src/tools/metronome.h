#pragma once
// "Metronome": clicks at the tempo in beats per minute that the user types into "EFBPM" or steps
// with the arrows. Play hands the tempo to the click thread "mt" and locks the field until Stop;
// a tempo written into the field while it plays (by the tempo finder) counts from the next Play.
#include "bqSpiffyWindow.h"
#include <memory>

class LittleArrows;
class MetroClock;
class MetroTick;
class QLabel;
class QLineEdit;
class QPushButton;
class SoundSchedule;

class metronome : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The open window; when none is open, a new one is made and opened.
    static metronome* instance();
    // The open window, or null; never creates one.
    static metronome* existing();
    // The clock that windows made from now on click by, and where they place their clicks;
    // null gives the system's steady clock and the catalogue's percussion schedule.
    static void setClock(std::shared_ptr<MetroClock> clock,
                         std::shared_ptr<SoundSchedule> schedule = nullptr);

    ~metronome() override;

    void BtnPlay_Action();
    void arrows_Up();
    void arrows_Down();

    QLineEdit* EFBPM() const { return m_EFBPM; }
    QPushButton* BtnPlay() const { return m_BtnPlay; }
    LittleArrows* arrows() const { return m_arrows; }
    MetroTick* mt() const { return m_mt.get(); }

protected:
    void SetPrefSave() override;
    void Close() override;

private:
    metronome();
    void createControls();
    void setPlaying(bool playing);

    QLineEdit* m_EFBPM = nullptr;
    QPushButton* m_BtnPlay = nullptr;
    LittleArrows* m_arrows = nullptr;
    std::unique_ptr<MetroTick> m_mt;
};
