/*
 * Shows the active chord's name, notes, intervals and half-steps in a small palette of fixed size.
 * At most one palette is tracked at a time: instance() makes and shows it when needed, while
 * existing() only looks. Its contents are pulled, not pushed: update() reads the chord from the
 * browser and rewrites the texts, so it has to be called after a change. Key presses are passed on
 * to the browser, and closing the palette darkens the browser's info button. The browser is looked
 * up afresh each time, since it may be gone.
 */
#include "infoWin.h"
#include "BrowserHooks.h"
#include "ControlFont.h"
#include "MainWindow.h"
#include "StripeHeader.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovInfoButton.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

using EdgeLocks::LockLeft;
using EdgeLocks::LockRight;
using EdgeLocks::LockTop;

namespace {

// QPointer turns null by itself when the window is deleted, so instance() then makes a new one
// instead of using a dead pointer.
QPointer<infoWin>& slot() {
    static QPointer<infoWin> window;
    return window;
}

QLabel* label(const QString& text, bool bold, Qt::Alignment align) {
    auto* l = new QLabel(text);
    l->setFont(ControlFont::make(QStringLiteral("System"), 11, bold));
    l->setAlignment(align | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    // Keeps Qt from guessing at rich text, so chord spellings appear exactly as written.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

infoWin* infoWin::instance() {
    if (!slot()) {
        slot() = new infoWin;
        // The slot is filled before showing, so code that runs during Show already finds this
        // palette through existing().
        slot()->Show();
    }
    return slot();
}

infoWin* infoWin::existing() {
    return slot();
}

infoWin::infoWin() : bqSpiffyWindow(280, 142, Qt::Tool) {
    setObjectName(QStringLiteral("infoWin"));
    setWindowTitle(BrowserHooks::lChordInfo());
    setShowsMenuBar(false);
    setZoomIcon(false);
    // Equal minimum and maximum sizes fix the size of the content.
    setContentMinimumSize(280, 142);
    setContentMaximumSize(280, 142);

    const Qt::Alignment right = Qt::AlignRight;
    place(label(QStringLiteral("notes:"), true, right), 20, 35, 66, 20, LockLeft)
        ->setObjectName(QStringLiteral("StaticText2"));
    place(label(QStringLiteral("intervals:"), true, right), 20, 59, 66, 20, LockLeft)
        ->setObjectName(QStringLiteral("StaticText3"));
    place(label(QStringLiteral("half-steps:"), true, right), 20, 83, 66, 20, LockLeft)
        ->setObjectName(QStringLiteral("StaticText5"));

    m_chordname = place(new StripeHeader, 0, 0, 280, 23, LockLeft | LockTop | LockRight);
    m_chordname->setObjectName(QStringLiteral("chordname"));
    // Stands only until update() finds a browser with a chord.
    m_chordname->caption = QStringLiteral("C Major");

    m_notes = place(label({}, false, Qt::AlignLeft), 98, 35, 162, 20, LockLeft | LockRight);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_intervals = place(label({}, false, Qt::AlignLeft), 98, 59, 162, 20, LockLeft | LockRight);
    m_intervals->setObjectName(QStringLiteral("intervals"));
    // Taller than the other fields, because the half-steps take two lines.
    m_halfsteps = place(label({}, false, Qt::AlignLeft), 98, 86, 162, 36, LockLeft | LockRight);
    m_halfsteps->setObjectName(QStringLiteral("halfsteps"));
}

void infoWin::SetPrefSave() {
    PrefName = QStringLiteral("infopal");
    SavePrefPosition = true;
}

void infoWin::Open() {
    update();
}

void infoWin::Close() {
    // However the palette closes, the button goes dark; a browser that is gone is not made anew.
    if (MainWindow* browser = MainWindow::existing())
        browser->infoButton()->setLit(false);
}

void infoWin::keyPressEvent(QKeyEvent* e) {
    MainWindow* browser = MainWindow::existing();
    if (!browser) {
        bqSpiffyWindow::keyPressEvent(e);
        return;
    }
    // A copy is sent so that the browser gets an event of its own. sendEvent delivers before it
    // returns, so a local object lives long enough, and the browser's chord keys work while the
    // palette is in front.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                   ushort(e->count()));
    QCoreApplication::sendEvent(browser, &copy);
    e->accept();
}

void infoWin::update() {
    MainWindow* browser = MainWindow::existing();
    // Without a browser or a chord the palette keeps the texts it had.
    if (!browser || !browser->activeChord)
        return;
    // Root position at octave 4: the palette names the chord, not its voicing.
    const ovChord chord(browser->activeChord->getRoot(), browser->activeChord->getType(), 0, 4);
    m_chordname->caption =
        ovGlobalToolbox::normalRootName(chord.getRoot()) + QLatin1Char(' ') + chord.getType();
    // The class's own update() hides the widget's here, so the repaint of the header is asked for
    // by its full name; changing caption is a plain assignment.
    m_chordname->QWidget::update();
    m_notes->setText(chord.spellNotes());
    m_intervals->setText(chord.spellIntervals());
    // The two half-step lines are kept apart by a carriage return.
    m_halfsteps->setText(chord.spellHalfSteps().replace(QLatin1Char('\r'), QLatin1Char('\n')));
}
