// The message sheet and the MIDI windows.
#include "DragMetalMidiWindow.h"
#include "FrameworkFixture.h"
#include "MiniDialogSheet.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Opens real message sheets and MIDI windows, drives them with synthetic mouse and key events, and
// checks what happens to the windows around them. The sheets come from the framework services or
// are built directly, and they are judged by visibility, Window menu membership, deletion order
// and control geometry. The MIDI tests send notes through the static router and compare what each
// window recorded. Dragging is tested with hand-made events sent to a window's background.
class MessageSheetTest : public FrameworkFixture {};

TEST_F(MessageSheetTest, OkClosesTheSheetAndThenTheSecondWindow) {
    auto* other = keep(new RecordingWindow(QStringLiteral("Other")));
    other->show();
    QStringList closedOrder;
    auto* sheet = static_cast<MiniDialogSheet*>(FrameworkServices::current().miniMsgBox(
        QStringLiteral("Installed"), QStringLiteral("The notes are on the device."), other));
    keep(sheet);
    // The handlers write to a local list by reference, so both deletions have to happen before the
    // test returns; flushing the deferred deletes below sees to that.
    QObject::connect(sheet, &QObject::destroyed, [&] { closedOrder << "sheet"; });
    QObject::connect(other, &QObject::destroyed, [&] { closedOrder << "other"; });
    EXPECT_EQ(sheet->ht->text(), "Installed");
    EXPECT_EQ(sheet->bt->text(), "The notes are on the device.");
    EXPECT_EQ(sheet->windowTitle(), "Message");
    EXPECT_EQ(sheet->Width(), 334);
    EXPECT_EQ(sheet->Height(), 165);
    EXPECT_TRUE(windowMenu().isListed(sheet));

    QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(windowMenu().isListed(sheet));
    EXPECT_FALSE(windowMenu().isListed(other));
    // Closing has already hidden both windows, but their deletion is still a posted event. A null
    // receiver delivers these events for every object in posting order, so the list shows which
    // window asked to be deleted first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closedOrder, (QStringList{"sheet", "other"}));
    // The sheet keeps no placement.
    EXPECT_EQ(ovPrefsLayer::preferences()->Count(), 0);
}

TEST_F(MessageSheetTest, EachMessageHasItsOwnSheetAndReturnClosesOnlyThatOne) {
    auto* first = keep(static_cast<MiniDialogSheet*>(
        FrameworkServices::current().miniMsgBox("One", "first", nullptr)));
    auto* second = keep(static_cast<MiniDialogSheet*>(
        FrameworkServices::current().miniMsgBox("Two", "second", nullptr)));
    ASSERT_NE(first, second);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(windowMenu().isListed(first));
}

TEST_F(MessageSheetTest, TheTextsGrowWithTheSheetAndOkStaysInTheCorner) {
    auto* sheet = keep(new MiniDialogSheet());
    sheet->show();
    sheet->setWidth(434);
    sheet->setHeight(265);
    settle();
    EXPECT_EQ(sheet->ht->geometry(), QRect(20, 14, 394, 22));
    // Both texts leave 20 pixels free on each side: 434 - 20 - 20 = 394.
    EXPECT_EQ(sheet->bt->geometry(), QRect(20, 37, 394, 176));
    // The button keeps its 69 x 20 size and its distance to the corner: 345 + 69 = 414 and 225 +
    // 20 = 245, each 20 short of the sheet's edge.
    EXPECT_EQ(sheet->PushButton1->geometry(), QRect(345, 225, 69, 20));
}

class KeyboardWindow : public bqMidiWindow {
public:
    explicit KeyboardWindow(QString title) { setWindowTitle(title); }
    QList<QPair<int, int>> notes;

protected:
    // Records each delivered note, so a test can tell which window the router chose.
    void midiSent(int note, int velocity) override { notes.append({note, velocity}); }
};

TEST_F(MessageSheetTest, NotesGoToTheFrontmostMidiWindowOnly) {
    EXPECT_EQ(bqMidiWindow::routeNoteOn(60, 100), nullptr) << "no MIDI window: dropped";
    auto* browser = keep(new KeyboardWindow(QStringLiteral("Chord Browser")));
    auto* lookup = keep(new KeyboardWindow(QStringLiteral("Reverse Lookup")));
    auto* metronome = keep(new RecordingWindow(QStringLiteral("Metronome")));
    browser->show();
    lookup->show();
    EXPECT_EQ(bqMidiWindow::routeNoteOn(60, 100), lookup);
    metronome->show();
    browser->Show();
    // The metronome now lies in front of the browser but is no MIDI window, so the router has to
    // pass over it.
    metronome->Show();
    EXPECT_EQ(bqMidiWindow::routeNoteOn(62, 90), browser);
    EXPECT_EQ(lookup->notes, (QList<QPair<int, int>>{{60, 100}}));
    EXPECT_EQ(browser->notes, (QList<QPair<int, int>>{{62, 90}}));
}

TEST_F(MessageSheetTest, DraggingTheBackgroundMovesTheWindowButNotAboveTheLimit) {
    auto* w = keep(new DragMetalMidiWindow(300, 200));
    auto* button = w->place(new QPushButton(QStringLiteral("Play")), 10, 10, 60, 20);
    w->setLeft(200);
    w->setTop(200);
    w->show();
    settle();
    const int limit = QGuiApplication::primaryScreen()->availableGeometry().top() + 22;
    QWidget* background = w->content();

    // Local and global positions are both filled in, with the global one starting from the
    // window's present place, so a second drag works after the first has moved it.
    auto dragBy = [&](QPoint from, QPoint by) {
        const QPoint start = background->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(background, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(start + by), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(background, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), QPointF(start + by),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(background, &release);
        settle();
    };

    dragBy(QPoint(150, 100), QPoint(-30, 40));
    EXPECT_EQ(w->Left(), 170);
    EXPECT_EQ(w->Top(), 240);
    EXPECT_EQ(w->FirstX, 150);
    EXPECT_EQ(w->FirstY, 100);

    // Only the vertical part is held back: 240 - 1000 would be far above the limit, while 170 + 25
    // = 195 still applies.
    dragBy(QPoint(150, 100), QPoint(25, -1000));
    EXPECT_EQ(w->Left(), 195);
    EXPECT_EQ(w->Top(), limit);

    // A press on a control is the control's.
    dragBy(QPoint(20, 15), QPoint(50, 50));
    // The point (20, 15) lies inside the button's rectangle, so nothing moves although the events
    // go to the background itself.
    EXPECT_EQ(w->Left(), 195);
    (void)button;
}

} // namespace
