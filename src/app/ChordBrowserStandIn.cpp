/*
 * A minimal main window with a menu bar and a centred label that shows a chord as text. A single
 * guarded pointer holds the current window: instance() creates one when there is none, and closing
 * deletes it. Closing also ends the program.
 */
#include "ChordBrowserStandIn.h"
#include "AppHooks.h"
#include "MenuBar2.h"
#include "ovChord.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovPrefsLayer.h"
#include "ovWindowList.h"
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

namespace {
// QPointer becomes null by itself when the window is deleted, so exists() turns false and
// instance() never returns a dead window.
QPointer<ChordBrowserStandIn>& slot() {
    static QPointer<ChordBrowserStandIn> window;
    return window;
}
} // namespace

ChordBrowserStandIn* ChordBrowserStandIn::instance() {
    if (!slot())
        slot() = new ChordBrowserStandIn;
    return slot();
}

bool ChordBrowserStandIn::exists() {
    return !slot().isNull();
}

ChordBrowserStandIn::ChordBrowserStandIn() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Chord Browser"));
    resize(530, 168);
    setMenuBar(MenuBar2::instance()->createMenuBar(this));
    ovWindowList::track(this);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("chordname"));
    setCentralWidget(label);
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("C Major"));
}

void ChordBrowserStandIn::showAndRaise() {
    // Must be read before show(), which would make it false every time. It guards the update
    // check, so raising a window that is already visible starts no second one.
    const bool firstShow = !isVisible();
    show();
    raise();
    activateWindow();
    if (firstShow && AppHooks::registry().automaticUpdateCheck &&
        ovPrefsLayer::getPrefBoolean(QStringLiteral("autoupdate"), true))
        AppHooks::registry().automaticUpdateCheck();
}

void ChordBrowserStandIn::showChord(const std::shared_ptr<ovChord>& chord) {
    showAndRaise();
    // A null chord still brings the window forward but leaves the previous text.
    if (chord)
        label->setText(ovGlobalToolbox::normalRootName(chord->getRoot()) + QLatin1Char(' ') +
                       chord->getType());
}

QString ChordBrowserStandIn::chordText() const {
    return label->text();
}

void ChordBrowserStandIn::closeEvent(QCloseEvent* event) {
    event->accept();
    // The quit is queued so that this close event is finished before the event loop ends.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
