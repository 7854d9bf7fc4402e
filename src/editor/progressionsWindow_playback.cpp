// Playing the selected progression through the chord browser, one chord per step, the chord
// table's selection following the music. The steps lie on a grid planned from the progression
// (ProgressionSteps): with a sample clock, every step that starts within a reach well beyond
// what a busy window can keep the timer waiting is placed on its sample at once, and the timer
// only tops the placed steps up; the row and the browser's chord change when a step is heard.
// An edit while playing takes back what is not yet begun and places it again from the edited
// progression, on the same grid.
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

using ProgressionSteps::Fate;

namespace {

// How far beyond the first point that still sounds on time steps are placed. Far more than a
// busy window keeps the top-up timer waiting (a stall of half a second, and the timer's own
// lateness on a loaded machine on top of it), so that such a stall neither loses nor moves a
// step; short enough that an edit or a Stop has little to take back.
constexpr int kReachMs = 1000;

int playMethod() {
    return ovPrefsLayer::getPrefInteger(QStringLiteral("playMethod"), 0);
}

int timerPeriod(std::int64_t ms) {
    return int(std::clamp<std::int64_t>(ms, 1, 1000000000));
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
    m_playing = p;
    m_grid.reset();
    m_placed.clear();
    m_endPlaced = false;
    m_progMover->setPeriod(1);
    m_progMover->setMode(Timer::ModeSingle);
    m_proglist->setEnabled(false);
    m_playpause->setPlaying(true);
}

void progressionsWindow::stopProgression() {
    endPlayback(true);
}

void progressionsWindow::endPlayback(bool takeBack) {
    const bool wasPlaying = m_playpause->playing() || m_progMover->Mode() != Timer::ModeOff;
    m_progMover->setMode(Timer::ModeOff);
    // What is not yet heard is taken back below, so it is never shown either.
    m_showMover->setMode(Timer::ModeOff);
    m_toShow.clear();
    m_playpause->setPlaying(false);
    m_firstStep = false;
    m_playing.reset();
    m_grid.reset();
    m_placed.clear();
    m_endPlaced = false;
    m_proglist->setEnabled(true);
    if (takeBack && wasPlaying)
        if (MainWindow* browser = MainWindow::existing())
            browser->player()->superSilence();
}

progressionsWindow::StepClock progressionsWindow::stepClock() {
    StepClock c;
    c.schedule = MainWindow::instance()->player()->schedule();
    if (!c.schedule) {
        // Notes go out when played: a step is played once its moment has come.
        c.rate = 1000;
        c.now = nowMs();
        c.safe = c.now + 1;
        c.reach = c.now;
        return c;
    }
    c.rate = c.schedule->sampleRate();
    c.now = c.schedule->nextSample();
    c.safe = c.now + c.schedule->lookAheadSamples();
    c.reach = c.safe + c.schedule->samplesOfMs(kReachMs);
    return c;
}

void progressionsWindow::progMover_Action() {
    if (m_firstStep) {
        const ovProgressionPtr p = selectedProgression();
        if (!p || m_proglist->ListCount() <= 0 || p->myChords.isEmpty()) {
            stopProgression();
            return;
        }
        m_firstStep = false;
        // The grid starts at the first moment a note placed now sounds on time.
        const StepClock clock = stepClock();
        m_grid.emplace(clock.schedule ? clock.safe : clock.now, clock.rate);
        m_nextRow = m_proglist->ListIndex();
        if (m_nextRow < 0 || m_nextRow >= p->myChords.size())
            m_nextRow = 0;
    }
    placeSteps();
}

void progressionsWindow::placeSteps() {
    const ovProgressionPtr p = selectedProgression();
    if (!p || p->getTempo() <= 0 || !m_grid) {
        stopProgression();
        return;
    }
    const StepClock clock = stepClock();
    const int rows = int(p->myChords.size());
    const bool loop = m_loopCheckbox->isChecked();
    const int method = playMethod();
    // Only the last step that has begun is kept: the row an edit goes on from.
    while (m_placed.size() >= 2 && m_placed[1].at < clock.safe)
        m_placed.pop_front();
    while (!m_endPlaced && m_grid->next() <= clock.reach) {
        if (m_nextRow < 0) {
            // The end of the pass: the last chord ends on its own sample, placed with it, and
            // the Play button comes back when that is heard.
            m_toShow.push_back(
                {clock.schedule ? std::optional(m_grid->next()) : std::nullopt, -1, nullptr});
            m_endPlaced = true;
            break;
        }
        if (m_nextRow >= rows) {
            m_nextRow = ProgressionSteps::rowAfter(m_nextRow, rows, loop);
            continue;
        }
        const ovProgressionChordPtr chord = p->myChords[m_nextRow];
        if (!chord) {
            stopProgression();
            return;
        }
        const int length = ProgressionSteps::stepLength(*p, *chord);
        const std::int64_t period = ProgressionSteps::stepPeriod(length, method);
        const std::int64_t at = m_grid->next();
        if (ProgressionSteps::fate(at, m_grid->after(period), clock.safe, clock.reach) ==
            Fate::Place)
            playSelectedRow(clock, at, m_nextRow, chord, length);
        m_grid->advance(period);
        m_nextRow = ProgressionSteps::rowAfter(m_nextRow, rows, loop);
    }
    if (m_endPlaced) {
        m_progMover->setMode(Timer::ModeOff);
    } else {
        // Woken when the next step comes within the reach, by the clock it is placed on.
        m_progMover->setPeriod(timerPeriod(m_grid->msCovering(m_grid->next() - clock.reach)));
        m_progMover->setMode(Timer::ModeOff);
        m_progMover->setMode(Timer::ModeSingle);
    }
    showHeardSteps();
}

void progressionsWindow::playSelectedRow(const StepClock& clock, std::int64_t at, int row,
                                         const ovProgressionChordPtr& chord, int length) {
    MainWindow* browser = MainWindow::instance();
    ovNotePlayer* player = browser->player();
    const std::optional<std::int64_t> sample = clock.schedule ? std::optional(at) : std::nullopt;
    {
        NotePlayer::At step(*player, sample);
        // The chord before ends here, on this step's sample, so that its end can never cut
        // into this chord nor overlap it.
        player->superSilence();
        browser->playNow(false, length, chord->clone());
    }
    m_placed.push_back({at, row});
    m_toShow.push_back({sample, row, chord});
}

void progressionsWindow::replanSteps(bool fromFirstRow) {
    if (!isPlaying() || m_firstStep || !m_grid)
        return;
    const StepClock clock = stepClock();
    const auto firstAhead = std::find_if(m_placed.begin(), m_placed.end(),
                                         [&](const PlacedStep& s) { return s.at >= clock.safe; });
    std::int64_t from;
    std::optional<int> rowBefore;
    if (firstAhead != m_placed.end()) {
        from = firstAhead->at;
        if (firstAhead != m_placed.begin())
            rowBefore = std::prev(firstAhead)->row;
        else
            m_nextRow = firstAhead->row;
    } else {
        from = m_grid->next();
        // The next point has begun already (the end of the pass is being heard): nothing is
        // left to change.
        if (from < clock.safe)
            return;
        if (!m_placed.empty())
            rowBefore = m_placed.back().row;
    }
    if (clock.schedule)
        clock.schedule->cancel(MainWindow::instance()->player(), from);
    m_placed.erase(firstAhead, m_placed.end());
    std::erase_if(m_toShow, [&](const HeardStep& s) { return s.sample && *s.sample >= from; });
    m_endPlaced = false;
    m_grid->restartAt(from);

    const ovProgressionPtr p = selectedProgression();
    const int rows = p ? int(p->myChords.size()) : 0;
    if (fromFirstRow)
        m_nextRow = rows > 0 ? 0 : -1;
    else if (rowBefore)
        m_nextRow = ProgressionSteps::rowAfter(*rowBefore, rows, m_loopCheckbox->isChecked());
    else if (m_nextRow >= rows)
        m_nextRow = rows > 0 ? 0 : -1;
    if (m_nextRow < 0 && clock.schedule) {
        // The chord that plays ends where the pass now ends; its own end may have been taken
        // back with the rest.
        ovNotePlayer* player = MainWindow::instance()->player();
        NotePlayer::At end(*player, from);
        player->silence();
    }
    placeSteps();
}

void progressionsWindow::showHeardSteps() {
    const std::shared_ptr<SoundSchedule> schedule =
        m_toShow.empty() ? nullptr : MainWindow::instance()->player()->schedule();
    const auto heard = [&](const HeardStep& s) {
        return !s.sample || !schedule || schedule->heardTime(*s.sample) <= schedule->now();
    };
    std::optional<HeardStep> latest;
    bool ended = false;
    while (!m_toShow.empty() && heard(m_toShow.front())) {
        if (m_toShow.front().row < 0)
            ended = true;
        else
            latest = m_toShow.front();
        m_toShow.pop_front();
    }
    if (!m_toShow.empty()) {
        const std::int64_t wait =
            (schedule->heardTime(*m_toShow.front().sample) - schedule->now() + 999) / 1000;
        m_showMover->setPeriod(timerPeriod(wait));
        m_showMover->setMode(Timer::ModeSingle);
    }
    if (latest) {
        m_proglist->setListIndex(latest->row);
        if (MainWindow* browser = MainWindow::existing())
            browser->changeActive(latest->chord);
    }
    // Nothing is taken back: the last chord's end is already heard.
    if (ended)
        endPlayback(false);
}
