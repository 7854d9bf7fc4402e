#pragma once
// "Tempo Finder": the user taps on the beat and the window shows the average tempo of the taps
// since it opened or since Reset; Use hands the shown tempo to the metronome. Time is counted
// in ticks, sixtieths of a second.
#include "bqSpiffyWindow.h"
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

class tempoFinder : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The open window; when none is open, a new one is made and opened.
    static tempoFinder* instance();
    // The open window, or null; never creates one.
    static tempoFinder* existing();

    // The tick counter the taps are timed by; null gives the system's monotonic clock.
    using TickSource = std::function<std::int64_t()>;
    static void setTickSource(TickSource ticks);
    static std::int64_t Ticks();

    void PushButton1_Action(); // Tap
    void PushButton2_Action(); // Reset
    void ub_Action();          // Use

    QLabel* ft() const { return m_ft; }
    QPushButton* tap() const { return m_tap; }
    QPushButton* reset() const { return m_reset; }
    QPushButton* ub() const { return m_ub; }

    // The previous tap's tick, -1 before the first.
    double lastclick = -1.0;
    // The intervals summed so far, in ticks; starts one below zero.
    std::int64_t totaldiff = -1;
    // How many intervals are in the sum.
    double divisor = 0.0;

protected:
    void SetPrefSave() override;
    void Open() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    tempoFinder();
    void createControls();

    QLabel* m_ft = nullptr;
    QPushButton* m_tap = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_ub = nullptr;
};
