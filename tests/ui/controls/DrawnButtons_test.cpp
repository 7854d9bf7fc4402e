// Press, drag and release on the canvas buttons: which releases count as clicks, which events
// come in which order, and which face shows.
#include "BQBasicPictureButton.h"
#include "ControlsTestSupport.h"
#include "PlasticButtonClass.h"
#include "bqSpiffyPopup.h"
#include "ovHelpButton.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "ovLittlePlayButton.h"
#include "ovToolboxButton.h"
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace controls_test;

namespace {

const QSize kSize(35, 25);

// Releases on and around a 35 x 25 button; `edge` is what a button that counts its edges as
// inside answers, `strict` what one that wants the point strictly inside answers.
struct Release {
    // Relative to the button's top left corner; may be negative or beyond its size.
    QPoint at;
    bool edge;
    bool strict;
};
// edge holds for x from 0 to 35 and y from 0 to 25, both ends included, although the last pixel is
// (34, 24). strict leaves out both ends: (35, 12) is on the edge but not strictly inside, and (36,
// 12) is neither.
const Release kReleases[] = {
    {{17, 12}, true, true},   {{1, 1}, true, true},      {{34, 24}, true, true},
    {{0, 12}, true, false},   {{17, 0}, true, false},    {{0, 0}, true, false},
    {{35, 12}, true, false},  {{17, 25}, true, false},   {{35, 25}, true, false},
    {{-1, 12}, false, false}, {{17, -1}, false, false},  {{36, 12}, false, false},
    {{17, 26}, false, false}, {{-15, 40}, false, false},
};

struct Kind {
    const char* name;
    // Takes the base fixture because DrawnButtons is declared further down; the functions in
    // kinds() cast it back.
    std::function<QWidget*(controls_test::ControlsTest&)> make;
    // Kept as SIGNAL() text so that one table can hold signals of unrelated classes for
    // QSignalSpy.
    const char* clickSignal;
    const char* pressSignal; // nullptr: the button reports no press
    // Chooses the column of kReleases that applies: edge when true, strict when false.
    bool edgesCount;
};

} // namespace

class DrawnButtons : public ControlsTest {
public:
    template <typename T> QWidget* build() {
        T* b = make<T>(kSize);
        // This button gets its pictures through its fields, so it is given plain ones: red
        // pressed, green at rest, blue disabled.
        if constexpr (std::is_same_v<T, BQBasicPictureButton>) {
            b->downPic = QPixmap(35, 25);
            b->downPic.fill(Qt::red);
            b->upPicEnabled = QPixmap(35, 25);
            b->upPicEnabled.fill(Qt::green);
            b->upPicDisabled = QPixmap(35, 25);
            b->upPicDisabled.fill(Qt::blue);
        }
        return b;
    }
    // The casts to DrawnButtons hold because the tests pass *this of that fixture. Each call of a
    // make function builds a new button and destroys the one before.
    std::vector<Kind> kinds() {
        return {
            {"ovInversionButton",
             [](ControlsTest& t) {
                 return static_cast<DrawnButtons&>(t).build<ovInversionButton>();
             },
             SIGNAL(Action()), nullptr, true},
            {"ovToolboxButton",
             [](ControlsTest& t) { return static_cast<DrawnButtons&>(t).build<ovToolboxButton>(); },
             SIGNAL(MouseUp()), SIGNAL(MouseDown()), false},
            {"ovInfoButton",
             [](ControlsTest& t) { return static_cast<DrawnButtons&>(t).build<ovInfoButton>(); },
             SIGNAL(MouseUp()), SIGNAL(MouseDown()), false},
            {"BQBasicPictureButton",
             [](ControlsTest& t) {
                 return static_cast<DrawnButtons&>(t).build<BQBasicPictureButton>();
             },
             SIGNAL(Action()), SIGNAL(MouseDown()), false},
        };
    }
};

TEST_F(DrawnButtons, ReleaseCountsAsClickOnlyWhereEachButtonSays) {
    for (const Kind& k : kinds()) {
        for (const Release& r : kReleases) {
            SCOPED_TRACE(testing::Message()
                         << k.name << " release at " << r.at.x() << "," << r.at.y());
            // A new button and a new spy for every release, so each count starts from zero.
            QWidget* b = k.make(*this);
            QSignalSpy clicks(b, k.clickSignal);
            gesture(b, {17, 12}, {}, r.at);
            EXPECT_EQ(clicks.count(), (k.edgesCount ? r.edge : r.strict) ? 1 : 0);
        }
    }
}

TEST_F(DrawnButtons, PressShowsPressedFaceAndEveryReleaseRestoresTheRestingFace) {
    for (const Kind& k : kinds()) {
        // Inside, far outside and on the corner, where the kinds disagree about a click. The
        // resting face must return in all three cases.
        for (const QPoint at : {QPoint(17, 12), QPoint(-20, -20), QPoint(0, 0)}) {
            SCOPED_TRACE(k.name);
            auto* b = static_cast<DrawnButton*>(k.make(*this));
            const QPixmap resting = b->shownFace();
            press(b, {5, 5});
            EXPECT_TRUE(b->showsPressedFace());
            release(b, at);
            EXPECT_FALSE(b->showsPressedFace());
            // Compared as images, since this looks at the pixels and not at whether it is the same
            // pixmap.
            EXPECT_EQ(b->shownFace().toImage(), resting.toImage());
        }
    }
}

TEST_F(DrawnButtons, PressedFaceStaysWhileThePointerWandersOffAndBack) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        auto* b = static_cast<DrawnButton*>(k.make(*this));
        QSignalSpy clicks(b, k.clickSignal);
        press(b, {10, 10});
        // Off to the right, off to the lower left, then back to the start. Leaving the button must
        // not cancel the press, so the release afterwards still makes one click.
        for (const QPoint p : {QPoint(80, 10), QPoint(-30, 40), QPoint(10, 10)}) {
            move(b, p);
            EXPECT_TRUE(b->showsPressedFace());
        }
        release(b, {10, 10});
        EXPECT_EQ(clicks.count(), 1);
    }
}

TEST_F(DrawnButtons, PressIsReportedAtOnceWhereverItLands) {
    for (const Kind& k : kinds()) {
        if (!k.pressSignal)
            continue;
        for (const QPoint p : {QPoint(0, 0), QPoint(17, 12), QPoint(34, 24)}) {
            SCOPED_TRACE(k.name);
            QWidget* b = k.make(*this);
            QSignalSpy presses(b, k.pressSignal);
            QSignalSpy clicks(b, k.clickSignal);
            press(b, p);
            EXPECT_EQ(presses.count(), 1);
            EXPECT_EQ(clicks.count(), 0);
            // A release outside ends the press without a click, and must not report the press a
            // second time.
            release(b, {-5, -5});
            EXPECT_EQ(presses.count(), 1);
        }
    }
}

TEST_F(DrawnButtons, OtherMouseButtonsDoNotClick) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        auto* b = static_cast<DrawnButton*>(k.make(*this));
        QSignalSpy clicks(b, k.clickSignal);
        for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
            press(b, {17, 12}, other);
            // Checked while the other button is still held, since a face that was pressed only for
            // that time would go unnoticed after the release.
            EXPECT_FALSE(b->showsPressedFace());
            release(b, {17, 12}, other);
        }
        EXPECT_EQ(clicks.count(), 0);
        EXPECT_FALSE(b->showsPressedFace());
    }
}

TEST_F(DrawnButtons, TakeNoKeyboardFocus) {
    for (const Kind& k : kinds())
        EXPECT_EQ(k.make(*this)->focusPolicy(), Qt::NoFocus) << k.name;
    // These classes are not in kinds(). Their focus policy is set on construction, so temporaries
    // that are never shown are enough.
    EXPECT_EQ(ovLittlePlayButton().focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(ovHelpButton().focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(PlasticButtonClass().focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(bqSpiffyPopup().focusPolicy(), Qt::NoFocus);
}

TEST_F(DrawnButtons, PictureButtonReportsReleaseBeforeActionAndEveryReleaseOutside) {
    auto* b = static_cast<BQBasicPictureButton*>(build<BQBasicPictureButton>());
    QStringList order;
    QObject::connect(b, &BQBasicPictureButton::MouseDown, [&] { order << "down"; });
    QObject::connect(b, &BQBasicPictureButton::MouseUp, [&] { order << "up"; });
    QObject::connect(b, &BQBasicPictureButton::Action, [&] { order << "action"; });
    // Three releases: strictly inside gives "up" and then "action", on the left edge only "up",
    // and outside only "up". With a "down" before each, that makes the seven entries expected
    // below.
    gesture(b, {5, 5}, {}, {17, 12});
    gesture(b, {5, 5}, {}, {0, 12});
    gesture(b, {5, 5}, {}, {70, 50});
    EXPECT_EQ(order, QStringList({"down", "up", "action", "down", "up", "down", "up"}));
}

TEST_F(DrawnButtons, PictureButtonRestsOnTheEnabledOrDisabledPicture) {
    auto* b = static_cast<BQBasicPictureButton*>(build<BQBasicPictureButton>());
    EXPECT_EQ(pixelAt(*b, {17, 12}), QColor(Qt::green));
    b->setEnabled(false);
    b->redraw();
    EXPECT_EQ(pixelAt(*b, {17, 12}), QColor(Qt::blue));
    b->setEnabled(true);
    b->redraw();
    EXPECT_EQ(pixelAt(*b, {17, 12}), QColor(Qt::green));
    press(b, {5, 5});
    EXPECT_EQ(pixelAt(*b, {17, 12}), QColor(Qt::red));
    // Lets go of the mouse, so that no button is still held when the test ends.
    release(b, {5, 5});
}

TEST_F(DrawnButtons, InversionActionRunsWhileThePressedFaceStillShows) {
    auto* b = static_cast<ovInversionButton*>(build<ovInversionButton>());
    // Starts false, so the check below also fails if Action never comes.
    bool pressedDuringAction = false;
    QObject::connect(b, &ovInversionButton::Action,
                     [&] { pressedDuringAction = b->showsPressedFace(); });
    // The release is on the far corner, which this button still counts as a click.
    gesture(b, {5, 5}, {}, {35, 25});
    EXPECT_TRUE(pressedDuringAction);
    EXPECT_FALSE(b->showsPressedFace());
}

TEST_F(DrawnButtons, InversionButtonAnnouncesItsOpeningOnceAfterDrawing) {
    // Not built with make, which creates and shows in one step: the spy has to listen before host
    // shows the button. host then hands ownership to the window.
    auto* b = new ovInversionButton();
    QSignalSpy opened(b, &ovInversionButton::Open);
    host(*b, kSize);
    EXPECT_EQ(opened.count(), 1);
    b->hide();
    b->show();
    // Hiding and showing again must not repeat the signal.
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(DrawnButtons, ToolboxButtonRestsAgainWhenItsMenuTookTheRelease) {
    auto* b = static_cast<ovToolboxButton*>(build<ovToolboxButton>());
    // The window's handler runs its tools menu; the release happens over the menu.
    QMenu menu;
    menu.addAction("Metronome");
    QObject::connect(b, &ovToolboxButton::MouseDown, [&] {
        EXPECT_TRUE(b->showsPressedFace());
        // Set before exec because exec does not return until the menu closes; the timer fires
        // inside the menu's own event loop. The release goes to the menu's window, so the toolbox
        // button never receives it.
        QTimer::singleShot(50, &menu, [&] {
            release(&menu, {-5, -5});
            menu.close();
        });
        menu.exec(b->mapToGlobal(QPoint(0, 25)));
    });
    // Returns only after the handler has run and the menu is closed. No release is sent to the
    // button, so the check below shows that it went back to rest by itself.
    press(b, {10, 10});
    EXPECT_FALSE(b->showsPressedFace());
}
