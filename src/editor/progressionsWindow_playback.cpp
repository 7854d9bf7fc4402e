// Playing the selected progression through the chord browser, one chord per step of the
// one-shot timer, the chord table's selection following the music. The timer runs a look-ahead
// before the sound: each step's notes are placed on the step's sample of the synthesizer's
// clock (the first step's sample plus the step's offset), and the row and the browser's chord
// change when that sample is heard.
#include "ChordTable.h"
#include "MainWindow.h"
#include "MetalListBox.h"
#include "PlayPauseButton.h"
#include "SoundSchedule.h"
#include "Timer.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include "progressionsWindow.h"
#include <QCheckBox>
#include <algorithm>
#include <cmath>

namespace {

// The length of a chord in whole milliseconds: one whole beat times the beats, truncated as
// the beat itself is, and never below 1 ms.
int stepLength(const ovProgression& p, const ovProgressionChord& c) {
    const double ms = double(p.oneBeat()) * c.getBeats();
    if (!(ms >= 1.0))
        return 1;
    return ms >= 1.0e9 ? 1000000000 : static_cast<int>(ms);
}

} // namespace

bool progressionsWindow::isPlaying() const {
    return m_playpause->playing();
}

void progressionsWindow::playProgression() {
    const ovProgressionPtr p = selectedProgression();
    // A progression without chords or without a tempo has nothing to play.
    if (!p || m_proglist->ListCount() <= 0 || p->myChords.isEmpty() || p->getTempo() <= 0) {
        m_playpause->setPlaying(false);
        return;
    }
    if (m_proglist->ListIndex() == -1)
        m_proglist->setListIndex(0);
    m_firstStep = true;
    m_startSample.reset();
    m_progMover->setPeriod(1);
    m_progMover->setMode(Timer::ModeSingle);
    m_proglist->setEnabled(false);
    m_playpause->setPlaying(true);
}

void progressionsWindow::stopProgression() {
    const bool wasPlaying = m_playpause->playing() || m_progMover->Mode() != Timer::ModeOff;
    m_progMover->setMode(Timer::ModeOff);
    // What is not yet heard is taken back below, so it is never shown either.
    m_showMover->setMode(Timer::ModeOff);
    m_toShow.clear();
    m_playpause->setPlaying(false);
    m_firstStep = false;
    m_proglist->setEnabled(true);
    if (wasPlaying)
        if (MainWindow* browser = MainWindow::existing())
            browser->player()->superSilence();
}

void progressionsWindow::progMover_Action() {
    const ovProgressionPtr p = selectedProgression();
    const int rows = m_proglist->ListCount();
    if (!p || rows <= 0 || p->getTempo() <= 0) {
        stopProgression();
        return;
    }
    if (m_firstStep) {
        m_firstStep = false;
        m_nextStepDue = nowMs();
        m_playRow = m_proglist->ListIndex();
        if (m_playRow < 0 || m_playRow >= rows)
            m_playRow = 0;
    } else if (m_playRow >= rows - 1) {
        if (!m_loopCheckbox->isChecked()) {
            stopProgression();
            return;
        }
        m_playRow = 0;
    } else {
        ++m_playRow;
    }
    playSelectedRow();
}

void progressionsWindow::playSelectedRow() {
    const ovProgressionPtr p = selectedProgression();
    const int row = m_playRow;
    if (!p || row < 0 || row >= p->myChords.size() || !p->myChords[row]) {
        stopProgression();
        return;
    }
    const ovProgressionChordPtr chord = p->myChords[row];
    const int length = stepLength(*p, *chord);
    MainWindow* browser = MainWindow::instance();
    ovNotePlayer* player = browser->player();
    std::optional<std::int64_t> sample;
    if (const std::shared_ptr<SoundSchedule>& schedule = player->schedule()) {
        if (!m_startSample) {
            m_startSample = schedule->nextSample() + schedule->lookAheadSamples();
            m_startDue = m_nextStepDue;
        }
        sample = *m_startSample + schedule->samplesOfMs(double(m_nextStepDue - m_startDue));
    }
    {
        NotePlayer::At at(*player, sample);
        // The chord before ends here, with its pending silencing, so that silencing can never
        // cut into this chord however the two timers fall.
        player->superSilence();
        browser->playNow(false, length, chord->clone());
    }
    showWhenHeard(sample, row, chord);
    const bool doubled = ovPrefsLayer::getPrefInteger(QStringLiteral("playMethod"), 0) == 2;
    const std::int64_t period = doubled ? std::int64_t(length) * 2 : length;
    // Armed for the ideal moment of the next step, not one period after this late one; after
    // a stall longer than a step the beat starts again from now rather than catching up. With
    // a sample clock, now is the moment on it that is due to be placed: the output's clock may
    // run a little off the system's, and over a long run the steps would otherwise come ever
    // earlier or later than their samples need. Its estimate and this timer's wake-ups jitter
    // by milliseconds, so the grid never follows them: an early step is only placed further
    // ahead, and a late one still sounds on its sample while that is not yet rendered.
    std::int64_t now = nowMs();
    std::int64_t grace = 0;
    const std::shared_ptr<SoundSchedule>& schedule = player->schedule();
    if (schedule && sample) {
        const double msPerSample = 1000.0 / schedule->sampleRate();
        now = m_startDue + std::llround(double(schedule->nextSample() +
                                               schedule->lookAheadSamples() - *m_startSample) *
                                        msPerSample);
        grace = std::llround(double(schedule->lookAheadSamples()) * msPerSample / 2);
    }
    m_nextStepDue += period;
    if (m_nextStepDue + grace <= now)
        m_nextStepDue = now + 1;
    else if (!sample && m_nextStepDue - now > period)
        m_nextStepDue = now + period;
    const std::int64_t wait = std::clamp<std::int64_t>(m_nextStepDue - now, 1, period);
    m_progMover->setPeriod(int(std::min<std::int64_t>(wait, 1000000000)));
    m_progMover->setMode(Timer::ModeOff);
    m_progMover->setMode(Timer::ModeSingle);
}

void progressionsWindow::showWhenHeard(std::optional<std::int64_t> sample, int row,
                                       const ovChordPtr& chord) {
    std::int64_t wait = 0;
    if (const std::shared_ptr<SoundSchedule>& schedule =
            MainWindow::instance()->player()->schedule();
        schedule && sample)
        wait = (schedule->heardTime(*sample) - schedule->now() + 999) / 1000;
    m_toShow.push_back({nowMs() + wait, row, chord});
    if (wait <= 0) {
        showHeardSteps();
    } else if (m_showMover->Mode() == Timer::ModeOff) {
        m_showMover->setPeriod(int(std::min<std::int64_t>(wait, 1000000000)));
        m_showMover->setMode(Timer::ModeSingle);
    }
}

void progressionsWindow::showHeardSteps() {
    const std::int64_t now = nowMs();
    std::optional<HeardStep> latest;
    while (!m_toShow.empty() && m_toShow.front().due <= now) {
        latest = m_toShow.front();
        m_toShow.pop_front();
    }
    if (!m_toShow.empty()) {
        m_showMover->setPeriod(int(std::min<std::int64_t>(m_toShow.front().due - now, 1000000000)));
        m_showMover->setMode(Timer::ModeSingle);
    }
    if (!latest)
        return;
    m_proglist->setListIndex(latest->row);
    if (MainWindow* browser = MainWindow::existing())
        browser->changeActive(latest->chord);
}
