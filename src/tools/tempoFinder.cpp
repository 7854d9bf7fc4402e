/*
 * Works out a tempo from taps on a button. Each tap reads a clock that counts sixtieths of a
 * second; the ticks between taps are summed in totaldiff and counted in divisor, and tempoOf turns
 * their mean into beats per minute. The number shown is the average of the estimates before and
 * after the newest interval, which softens jumps. Reset drops the taps, and Use copies the shown
 * number into the metronome window's field.
 */
#include "tempoFinder.h"
#include "ControlFont.h"
#include "metronome.h"
#include "platform/NumberText.h"
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace {

QPointer<tempoFinder>& slot() {
    static QPointer<tempoFinder> window;
    return window;
}

// An empty function here means the built-in clock; Ticks tests for it on each call, so a source
// can be set at any time.
tempoFinder::TickSource& tickSource() {
    static tempoFinder::TickSource source;
    return source;
}

QLabel* staticText(const QString& text, int size, bool bold = false) {
    auto* l = new QLabel(text);
    l->setFont(ControlFont::make(QStringLiteral("System"), size, bold));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QPushButton* button(const QString& caption, const QString& help) {
    auto* b = new QPushButton(caption);
    b->setFont(ControlFont::make(QStringLiteral("System"), 13));
    b->setToolTip(help);
    return b;
}

// Beats per minute of a mean interval. The clock cannot tell intervals shorter than a tick, so a
// mean below one tick counts as one: the sum starts one below zero and would otherwise reach
// zero or less after a single short interval.
double tempoOf(double totalTicks, double intervals) {
    // A minute has 3600 ticks. A total of 59 over 2 intervals is a mean of 29.5, which gives about
    // 122 beats per minute; the lower bound of one tick caps the result at 3600.
    return 3600.0 / std::max(totalTicks / intervals, 1.0);
}

} // namespace

tempoFinder* tempoFinder::instance() {
    if (!slot()) {
        slot() = new tempoFinder;
        slot()->Show();
    }
    return slot();
}

tempoFinder* tempoFinder::existing() {
    return slot();
}

void tempoFinder::setTickSource(TickSource ticks) {
    tickSource() = std::move(ticks);
}

std::int64_t tempoFinder::Ticks() {
    if (tickSource())
        return tickSource()();
    // The timer is started by the first reading and shared by later ones, so only differences
    // between readings carry meaning.
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    // Milliseconds become sixtieths of a second, rounded down: 500 ms is 30 ticks, while 16 ms is
    // still 0.
    return since.elapsed() * 60 / 1000;
}

tempoFinder::tempoFinder() : bqSpiffyWindow(248, 193) {
    setObjectName(QStringLiteral("tempoFinder"));
    setWindowTitle(QStringLiteral("Tempo Finder"));
    setContentMinimumSize(248, 193);
    setContentMaximumSize(248, 193);
    setZoomIcon(false);
    createControls();
}

void tempoFinder::createControls() {
    QLabel* help = staticText(
        QStringLiteral("Tap the button on the beat for a while to find the average tempo."), 11);
    help->setWordWrap(true);
    place(help, 21, 43, 206, 40)->setObjectName(QStringLiteral("StaticText1"));

    m_ft = place(staticText(QStringLiteral("0"), 25), 20, 109, 50, 27);
    m_ft->setObjectName(QStringLiteral("ft"));
    m_ft->setAlignment(Qt::AlignRight | Qt::AlignTop);

    QLabel* bpm = place(staticText(QStringLiteral("bpm"), 14), 73, 119, 34, 21);
    bpm->setObjectName(QStringLiteral("StaticText3"));
    bpm->setToolTip(QStringLiteral("beats per minute"));

    auto* frame = place(new QGroupBox, 15, 99, 99, 50);
    frame->setObjectName(QStringLiteral("GroupBox2"));

    m_tap = place(button(QStringLiteral("Tap"), QStringLiteral("Tap here on the beat")), 134, 99,
                  99, 50);
    m_tap->setObjectName(QStringLiteral("PushButton1"));
    m_tap->setDefault(true);
    m_tap->setAutoDefault(true);
    connect(m_tap, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    m_reset = place(button(QStringLiteral("Reset"), QStringLiteral("Reset the counter")), 15, 161,
                    99, 21);
    m_reset->setObjectName(QStringLiteral("PushButton2"));
    // With autoDefault off, a focused Reset button does not take Return or Enter for itself, so
    // the key goes on to the window and counts as a tap.
    m_reset->setAutoDefault(false);
    connect(m_reset, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    m_ub = place(
        button(QStringLiteral("Use"), QStringLiteral("Use this tempo in the metronome window")),
        134, 161, 99, 21);
    m_ub->setObjectName(QStringLiteral("ub"));
    m_ub->setAutoDefault(false);
    // Use stays off until a first interval has been measured, so the initial 0 cannot be sent to
    // the metronome.
    m_ub->setEnabled(false);
    connect(m_ub, &QPushButton::clicked, this, [this] { ub_Action(); });

    place(staticText(QStringLiteral("Tempo Finder"), 13, true), 21, 10, 100, 20)
        ->setObjectName(QStringLiteral("StaticText2"));
}

void tempoFinder::SetPrefSave() {
    PrefName = QStringLiteral("tempofinder");
    SavePrefPosition = true;
}

void tempoFinder::Open() {
    // A value of -1.0 means no tap yet: the next tap then only records its time, since one tap
    // makes no interval.
    lastclick = -1.0;
    totaldiff = -1;
    m_tap->setFocus();
}

void tempoFinder::PushButton1_Action() {
    // One reading per tap: the interval ends where the next one starts.
    const std::int64_t now = Ticks();
    if (lastclick == -1.0) {
        lastclick = double(now);
        return;
    }
    // A tap dropped for a zero interval leaves lastclick alone, so the next interval is still
    // measured from the earlier tap.
    const std::int64_t interval = now - std::int64_t(lastclick);
    // Two taps within one tick are one tap as far as the clock can tell.
    if (interval <= 0)
        return;
    m_ub->setEnabled(true);
    const bool first = divisor == 0;
    // This must be read before the sum and the count change, as it is the estimate without the new
    // interval. With two intervals of 30 ticks, the first gives 3600 / 29, shown as 124; the
    // second has 124 before and 3600 / 29.5, floored to 122, after, so 123 is shown.
    const int before = first ? 0 : platform::toInt32(tempoOf(double(totaldiff), divisor));
    totaldiff += interval;
    lastclick = double(now);
    divisor += 1;
    const int after = int(std::floor(tempoOf(double(totaldiff), divisor)));
    // With no earlier estimate the first reading is that of the one interval.
    const double shown = first ? after : (before + after) / 2.0;
    // Adding 0.5 before the floor rounds a half up: 122.5 is shown as 123.
    m_ft->setText(platform::numberText(std::floor(shown + 0.5)));
}

void tempoFinder::keyPressEvent(QKeyEvent* e) {
    // Tap is the window's default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tap->isEnabled()) {
        m_tap->click();
        e->accept();
        return;
    }
    bqSpiffyWindow::keyPressEvent(e);
}

// The sum, the count and the last tap are reset together; keeping any one of them would mix old
// taps into the next tempo.
void tempoFinder::PushButton2_Action() {
    m_ft->setText(QStringLiteral("0"));
    lastclick = -1.0;
    totaldiff = -1;
    divisor = 0.0;
    m_ub->setEnabled(false);
}

void tempoFinder::ub_Action() {
    metronome* m = metronome::instance();
    // instance() shows only a window it has just made, so one that was already open is shown here.
    m->Show();
    m->EFBPM()->setText(m_ft->text());
}
