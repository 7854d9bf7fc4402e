/*
 * Shows a frameless busy sheet over a window while blocking work runs. instance() makes it on
 * demand and existing() only looks it up; both go through one guarded pointer, which turns null
 * when closing deletes the sheet, so the next instance() builds a new one.
 */
#include "progSheet.h"
#include "ControlFont.h"
#include "EdgeLocks.h"
#include "WindowFrame.h"
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

constexpr int sheetWidth = 337;
constexpr int sheetHeight = 92;

QPointer<progSheet>& slot() {
    static QPointer<progSheet> sheet;
    return sheet;
}

} // namespace

progSheet* progSheet::instance() {
    if (!slot())
        slot() = new progSheet;
    return slot();
}

progSheet* progSheet::existing() {
    return slot();
}

progSheet::progSheet() : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("progSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(sheetWidth, sheetHeight);

    ProgressBar1 = EdgeLocks::place(new QProgressBar, this, 20, 46, 297, 20, 0);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // No step is ever reported: a busy bar rather than one stuck at nought.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);

    StaticText1 = EdgeLocks::place(new QLabel(QStringLiteral("Installing example progressions...")),
                                   this, 20, 14, 297, 20, 0);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(ControlFont::make(QStringLiteral("System"), 0));
}

void progSheet::showAsSheetOf(QWidget* window) {
    if (window) {
        // The flags are passed again because setParent() without them would turn the sheet into a
        // plain child widget. It also hides the widget, hence show() below.
        setParent(window, windowFlags());
        setWindowModality(Qt::WindowModal);
        // Hangs from the top of the window's content, in the middle, as a sheet does.
        move(WindowFrame::Left(window) + (WindowFrame::Width(window) - sheetWidth) / 2,
             WindowFrame::Top(window));
    }
    show();
    raise();
    repaint();
    // Lets pending paint and window events through, while clicks and keys wait in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
