/*
 * Runs one small fixed-size window that clicks at the tempo in its text field. Pressing Play turns
 * the field's text into a number through TempoField and hands it to the MetroTick object; until
 * Stop, the field and the arrows are disabled. The button's caption is the window's own record of
 * whether it is playing. The clock and schedule are read once, while a window is constructed, so
 * setClock has to come before instance to affect it.
 */
#include "metronome.h"
#include "ControlFont.h"
#include "LittleArrows.h"
#include "MetroTick.h"
#include "TempoField.h"
#include "ToolTexts.h"
#include "platform/NumberText.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The QPointer turns null by itself when the window is destroyed, so the next instance() makes a
// new window instead of returning a dangling pointer.
QPointer<metronome>& slot() {
    static QPointer<metronome> window;
    return window;
}

std::shared_ptr<MetroClock>& clockForNewWindows() {
    static std::shared_ptr<MetroClock> clock;
    return clock;
}

std::shared_ptr<SoundSchedule>& scheduleForNewWindows() {
    static std::shared_ptr<SoundSchedule> schedule;
    return schedule;
}

} // namespace

metronome* metronome::instance() {
    if (!slot()) {
        // Stored before Show, so that code reached while the window opens finds this one and does
        // not make a second.
        slot() = new metronome;
        slot()->Show();
    }
    return slot();
}

metronome* metronome::existing() {
    return slot();
}

void metronome::setClock(std::shared_ptr<MetroClock> clock,
                         std::shared_ptr<SoundSchedule> schedule) {
    clockForNewWindows() = std::move(clock);
    scheduleForNewWindows() = std::move(schedule);
}

metronome::metronome()
    : bqSpiffyWindow(236, 63),
      m_mt(std::make_unique<MetroTick>(clockForNewWindows(), scheduleForNewWindows())) {
    setObjectName(QStringLiteral("metronome"));
    setWindowTitle(QStringLiteral("Metronome"));
    setContentMinimumSize(236, 63);
    setContentMaximumSize(236, 63);
    setZoomIcon(false);
    createControls();
    // Windows still open at quit are never closed; the thread must not click on into the
    // program's teardown.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_mt->join(); });
}

// Defaulted here because the unique_ptr needs the complete MetroTick type, which the header only
// declares.
metronome::~metronome() = default;

void metronome::createControls() {
    const QFont system13 = ControlFont::make(QStringLiteral("System"), 13);

    auto* bpm = place(new QLabel(QStringLiteral("BPM")), 20, 21, 33, 20);
    bpm->setObjectName(QStringLiteral("StaticText1"));
    bpm->setFont(system13);
    bpm->setToolTip(QStringLiteral("beats per minute"));

    m_EFBPM = place(new QLineEdit(QStringLiteral("120")), 51, 20, 65, 23);
    m_EFBPM->setObjectName(QStringLiteral("EFBPM"));
    m_EFBPM->setFont(system13);
    m_EFBPM->setToolTip(QStringLiteral("Beats per minute"));
    bpm->setBuddy(m_EFBPM); // a reader names the field by its label
    // Typing is held to three digits; the arrows and the tempo finder write longer texts.
    TempoField::install(m_EFBPM);

    m_BtnPlay = place(new QPushButton(QStringLiteral("Play")), 143, 20, 66, 20);
    m_BtnPlay->setObjectName(QStringLiteral("BtnPlay"));
    m_BtnPlay->setFont(system13);
    connect(m_BtnPlay, &QPushButton::clicked, this, [this] { BtnPlay_Action(); });

    m_arrows = place(new LittleArrows, 118, 20, 13, 23);
    m_arrows->setObjectName(QStringLiteral("arrows"));
    connect(m_arrows, &LittleArrows::Up, this, [this] { arrows_Up(); });
    connect(m_arrows, &LittleArrows::Down, this, [this] { arrows_Down(); });
}

void metronome::SetPrefSave() {
    PrefName = QStringLiteral("metronome");
    SavePrefPosition = true;
}

void metronome::setPlaying(bool playing) {
    m_BtnPlay->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
    m_EFBPM->setEnabled(!playing);
    m_arrows->setEnabled(!playing);
}

void metronome::BtnPlay_Action() {
    // The caption decides the branch, so its wording must stay the same as in setPlaying.
    if (m_BtnPlay->text() == QLatin1String("Play")) {
        m_mt->Run(TempoField::tempo(m_EFBPM->text()));
        setPlaying(true);
    } else {
        m_mt->stop();
        setPlaying(false);
    }
}

void metronome::arrows_Up() {
    // The sum is made in 64 bits, so a tempo at the top of the 32-bit range does not overflow.
    m_EFBPM->setText(platform::numberText(std::int64_t(TempoField::tempo(m_EFBPM->text())) + 1));
}

void metronome::arrows_Down() {
    const std::int64_t value = TempoField::tempo(m_EFBPM->text());
    // Stepping down ends at zero: from 1 the field goes to 0, and the next press only beeps.
    if (value == 0) {
        ToolTexts::beep();
        return;
    }
    m_EFBPM->setText(platform::numberText(value - 1));
}

void metronome::Close() {
    m_mt->join();
}
