// What the chord browser does for its controls: inversion and Play buttons, keys pressed with
// the mouse, dropped reverse-lookup results, the info button, the tools menu, MIDI notes, and
// the Edit menu's Copy Keyboard while the browser is in front.
#include "BrowserHooks.h"
#include "FrameworkServices.h"
#include "MainWindow.h"
#include "MenuModel.h"
#include "PlasticButtonClass.h"
#include "RebuildableCCM.h"
#include "bqSpiffyPopup.h"
#include "infoWin.h"
#include "ovChordTypeMenu.h"
#include "ovInfoButton.h"
#include "ovKeyboardCanvas.h"
#include "ovNotePlayer.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace {

// A result index as the reverse lookup writes it: decimal digits only, nothing else.
int parseIndex(const QByteArray& data) {
    // Nine digits at most keep the value under the int limit, so toInt cannot overflow:
    // "999999999" still fits. Refusal is -1, which a string of digits alone can never yield.
    if (data.isEmpty() || data.size() > 9)
        return -1;
    for (char c : data)
        if (c < '0' || c > '9')
            return -1;
    return data.toInt();
}

// Null when there is no menu bar. Both callers test the result before they touch the item.
MenuItem* editCopy() {
    MenuModel* bar = FrameworkServices::current().menuBar();
    return bar ? bar->Find(QStringLiteral("EditCopy")) : nullptr;
}

} // namespace

// The count moves first, then the chord, the keyboard and the buttons follow, the same order as
// inversionStep uses for the keys.
void MainWindow::invl_Action() {
    currentInversion -= 1;
    updateActiveChord();
    showActiveChord();
    updateInversionButtons();
}

void MainWindow::invr_Action() {
    currentInversion += 1;
    updateActiveChord();
    showActiveChord();
    updateInversionButtons();
}

// Silences what still sounds before the new chord starts. Option becomes the alternate way of
// playing, as Option+Space does in Event_KeyDown.
void MainWindow::playbutton_Action(bool option) {
    player()->superSilence();
    playNow(option, -1);
}

// The player needs the key together with the chord's octave, and kk_KeyGoUp hands it the same kind
// of pair to end the note. With no active chord there is no octave to give, so the key stays mute.
void MainWindow::kk_KeyGoDown(int key) {
    if (activeChord)
        player()->playKey(key, activeChord->getOctave());
}

void MainWindow::kk_KeyGoUp(int key) {
    if (activeChord)
        player()->silenceKey(key, activeChord->getOctave());
}

ovChordPtr MainWindow::droppedResult(const QMimeData* data, bool fromThisProgram,
                                     const std::function<ovChordPtr(int index)>& lookup) {
    // Only our own reverse lookup's rows, dragged within this program, are taken.
    if (!data || !fromThisProgram || !data->hasFormat(QLatin1String(resultMimeType)) || !lookup)
        return nullptr;
    // Spaces around the number are forgiven, but not inside it: " 12 " gives 12, while "1 2" gives
    // -1 and the drop is refused.
    const int index = parseIndex(data->data(QLatin1String(resultMimeType)).trimmed());
    if (index < 0)
        return nullptr;
    try {
        return lookup(index);
    } catch (...) {
        // A row that is gone by the time of the drop.
        return nullptr;
    }
}

bool MainWindow::kk_DropObject(const QMimeData* data, bool fromThisProgram) {
    // The registry's function may be unset; droppedResult then returns null and the drop is
    // refused like any foreign one.
    const ovChordPtr chord =
        droppedResult(data, fromThisProgram, BrowserHooks::registry().reverseLookupResult);
    if (!chord)
        return false;
    changeActive(chord);
    return true;
}

void MainWindow::infoButton_MouseUp() {
    // The button's light, not the palette's existence, decides between closing and opening.
    // Closing the palette also darkens the button through infoWin::Close; the setLit here covers
    // the case where no palette exists.
    if (m_infoButton->lit()) {
        if (infoWin* w = infoWin::existing())
            w->close();
        m_infoButton->setLit(false);
    } else {
        infoWin::instance()->Show();
        m_infoButton->setLit(true);
        // Like a palette, it leaves the keyboard with the browser.
        activateWindow();
    }
}

void MainWindow::toggleGroups_MouseDown() {
    m_tmenu->Open();
}

// Items are matched by their exact text, so a renamed menu item must be renamed here too. Text
// that matches none does nothing.
void MainWindow::tmenu_Action(const QString& item) {
    const BrowserHooks::Registry& h = BrowserHooks::registry();
    if (item == QLatin1String("Orvella for iPod"))
        BrowserHooks::run(h.showIpodExport);
    else if (item == QLatin1String("Metronome"))
        BrowserHooks::run(h.showMetronome);
    else if (item == QLatin1String("Progressions"))
        BrowserHooks::run(h.showProgressionEditor);
    else if (item == QLatin1String("Reverse Lookup"))
        BrowserHooks::run(h.showReverseLookup);
    else if (item == QLatin1String("Tempo Finder"))
        BrowserHooks::run(h.showTempoFinder);
}

void MainWindow::midiSent(int note, int) {
    if (!ovPrefsLayer::getPrefBoolean(QLatin1String(ovPrefKeys::acceptMidiAsRoot),
                                      ovPrefKeys::acceptMidiAsRootDefault))
        return;
    // Folds the note into the popup's rows 0 to 11, whatever its octave: 61 gives row 1. Adding 12
    // before the second remainder keeps a negative note in range: -1 gives 11.
    m_thenote->setListIndex(((note % 12) + 12) % 12);
    // Reached only when MIDI notes are accepted as roots, so this preference has no effect on its
    // own. The root is set before playing.
    if (ovPrefsLayer::getPrefBoolean(QLatin1String(ovPrefKeys::playRootMidi),
                                     ovPrefKeys::playRootMidiDefault))
        playNow(false, -1);
}

void MainWindow::setCopyCaption(bool keyboard) {
    MenuItem* copy = editCopy();
    if (!copy)
        return;
    if (keyboard) {
        // Keeps the menu's own caption only while it is not ours. EnableMenuItems can call this
        // again and again; without the test, the second call would store "Copy Keyboard" as the
        // text to restore.
        if (copy->Text() != QLatin1String("Copy Keyboard"))
            m_plainCopyText = copy->Text();
        copy->setText(QStringLiteral("Copy Keyboard"));
    } else {
        copy->setText(m_plainCopyText.isEmpty() ? QStringLiteral("Copy") : m_plainCopyText);
    }
}

void MainWindow::EnableMenuItems() {
    if (MenuItem* copy = editCopy()) {
        copy->setEnabled(true);
        setCopyCaption(true);
    }
}

void MainWindow::changeEvent(QEvent* e) {
    DragMetalMidiWindow::changeEvent(e);
    // Activation changes outside the time the window is open are left to the base class.
    if (e->type() != QEvent::ActivationChange || !isOpen())
        return;
    if (isActiveWindow()) {
        // Redraws the Play button in the active look.
        m_playbutton->Disable();
        m_playbutton->Enable();
    } else {
        // Gives the Edit menu its own caption back once another window is in front;
        // EnableMenuItems sets ours again.
        setCopyCaption(false);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_kk) {
        switch (event->type()) {
        case QEvent::Paint:
            // Every repaint comes through here, so the flag stops further paints from queuing more
            // calls before the first one runs. The event then goes on, and the canvas still
            // paints.
            if (!m_player && !m_playerScheduled) {
                m_playerScheduled = true;
                // Behind this paint and its flush to the screen.
                QMetaObject::invokeMethod(
                    this, [this] { player(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::DragEnter:
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. Only the
        // format is looked at here; the index is first read at the drop, so a drag accepted on the
        // way can still be refused.
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // source() is set only for drags that started in this program.
            if (e->source() && e->mimeData()->hasFormat(QLatin1String(resultMimeType)))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            // Returning true keeps the drop from the canvas whether it was taken or not.
            auto* e = static_cast<QDropEvent*>(event);
            if (kk_DropObject(e->mimeData(), e->source() != nullptr))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        default:
            break;
        }
    }
    return DragMetalMidiWindow::eventFilter(watched, event);
}

QImage MainWindow::keyboardPicture() const {
    QImage pic(m_kk->QWidget::size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    pic.fill(Qt::white);
    QPainter g(&pic);
    m_kk->redraw(g, 0, 0, true);
    return pic;
}

void MainWindow::copyKeyboard() {
    QGuiApplication::clipboard()->setImage(keyboardPicture());
}

// The caller picks the amounts; zero or less leaves that popup where it is.
void MainWindow::randomChord(int rootSteps, int typeSteps) {
    for (int i = 0; i < rootSteps; ++i)
        m_thenote->moveUp();
    for (int i = 0; i < typeSteps; ++i)
        m_thekind->moveUp();
}
