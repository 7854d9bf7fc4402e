// What a screen reader finds in the chord browser: every control's name and role, the keyboard
// telling the chord shown after each change, the popups their selection, and presses through
// accessibility doing what clicks do.
#include "BrowserFixture.h"
#include "PlasticButtonClass.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "support/AccessibilityRecorder.h"
#include <QTest>

namespace {

const QString kPress = QAccessibleActionInterface::pressAction();

class BrowserAccessibility : public BrowserTest {
protected:
    QWidget* control(const char* name) {
        QWidget* w = MainWindow::instance()->findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString description(QObject* o) {
        return AccessibilityRecorder::text(o, QAccessible::Description);
    }
    // What the browser shows and has done, for comparing two ways of getting there.
    QString snapshot() {
        MainWindow* w = MainWindow::instance();
        const ovChordPtr& c = w->activeChord;
        return QStringList{QStringLiteral("%1 %2 inv %3 oct %4")
                               .arg(c->getRoot())
                               .arg(c->getType())
                               .arg(c->getInversion())
                               .arg(c->getOctave()),
                           description(w->kk()), w->infoButton()->lit() ? "info lit" : "info dark",
                           playLog.join(", ")}
            .join(QStringLiteral(" / "));
    }
    // Closes the browser (and the palette it may have opened) and opens a new one.
    MainWindow* reopen() {
        if (infoWin* i = infoWin::existing())
            i->close();
        MainWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return browser();
    }

    AccessibilityRecorder reader;
};

} // namespace

TEST_F(BrowserAccessibility, EveryControlHasANameAndARole) {
    const struct {
        const char* objectName;
        QAccessible::Role role;
        const char* name;
        const char* value;
    } cases[] = {
        {"thenote", QAccessible::ComboBox, "Root", "C"},
        {"thekind", QAccessible::ComboBox, "Chord type", "Major"},
        {"kk", QAccessible::Canvas, "Keyboard", "C, E, G"},
        {"octscroll", QAccessible::Slider, "Octaves", "4 to 6"},
        {"invl", QAccessible::Button, "Invert down", ""},
        {"invr", QAccessible::Button, "Invert up", ""},
        {"infoButton", QAccessible::Button, "Chord information", ""},
        {"toggleGroups", QAccessible::ButtonMenu, "Tools", ""},
        {"playbutton", QAccessible::Button, "Play", ""},
    };
    browser();
    for (const auto& c : cases) {
        QWidget* w = control(c.objectName);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(AccessibilityRecorder::of(w)->role(), c.role) << c.objectName;
        EXPECT_EQ(AccessibilityRecorder::text(w, QAccessible::Name), QString(c.name))
            << c.objectName;
        EXPECT_EQ(AccessibilityRecorder::text(w, QAccessible::Value), QString(c.value))
            << c.objectName;
    }
    EXPECT_EQ(description(control("kk")), "C Major: C, E, G");
    // The left arrow cannot step down from root position at the keyboard's first key.
    EXPECT_EQ(AccessibilityRecorder::actions(control("invl")), QStringList());
    EXPECT_EQ(AccessibilityRecorder::actions(control("invr")), QStringList{kPress});
}

TEST_F(BrowserAccessibility, KeyboardTellsEveryChordChange) {
    MainWindow* w = browser();
    const struct {
        const char* what;
        std::function<void()> change;
        const char* description;
    } steps[] = {
        {"root", [w] { w->thenote()->setListIndex(2); }, "D Major: D, F#, A"},
        {"type", [w] { w->thekind()->jumpTo("Minor"); }, "D Minor: D, F, A"},
        {"inversion up, pressed by the reader",
         [w] { AccessibilityRecorder::act(w->invr(), kPress); }, "D Minor: F, A, D"},
        {"a type with an optional tone", [w] { w->thekind()->jumpTo("Major 9"); },
         "D Major 9: D, F#, (A), C#, E"},
        {"a dropped or played chord",
         [w] { w->changeActive(std::make_shared<ovChord>(10, QStringLiteral("7"), 0, 3)); },
         "A 7: A, C#, E, G"},
    };
    for (const auto& s : steps) {
        reader.events.clear();
        s.change();
        EXPECT_EQ(description(w->kk()), QString(s.description)) << s.what;
        EXPECT_EQ(reader.eventsOf(w->kk(), QAccessible::DescriptionChanged).size(), 1) << s.what;
    }

    // Another octave shows the same chord: the strip tells its new value, the keyboard has no
    // news.
    reader.events.clear();
    AccessibilityRecorder::act(w->octscroll(), QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(w->activeChord->getOctave(), 4);
    EXPECT_EQ(AccessibilityRecorder::text(w->octscroll(), QAccessible::Value), "4 to 6");
    const auto moved = reader.eventsOf(w->octscroll(), QAccessible::ValueChanged);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].value.toInt(), 4);
    EXPECT_TRUE(reader.eventsOf(w->kk(), QAccessible::DescriptionChanged).isEmpty());
}

TEST_F(BrowserAccessibility, PopupsReportTheirSelection) {
    MainWindow* w = browser();
    // Random Chord steps both popups up from C Major, wrapping to their last rows.
    w->randomChord(1, 1);
    const QString lastType = w->thekind()->Text();
    for (auto [popup, value] :
         {std::pair<QWidget*, QString>{w->thenote(), "B"}, {w->thekind(), lastType}}) {
        EXPECT_EQ(AccessibilityRecorder::text(popup, QAccessible::Value), value);
        const auto changes = reader.eventsOf(popup, QAccessible::ValueChanged);
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last().value.toString(), value);
    }
    EXPECT_TRUE(description(w->kk()).startsWith("B " + lastType + ": "))
        << description(w->kk()).toStdString();
}

TEST_F(BrowserAccessibility, PressDoesWhatAClickDoes) {
    const struct {
        const char* objectName;
        QString action;
        QPoint click; // where a click does the same
    } cases[] = {
        {"playbutton", kPress, {37, 10}},
        {"invr", kPress, {17, 12}},
        {"infoButton", kPress, {17, 12}},
        // The cell after the lit run: the run moves up by one.
        {"octscroll",
         QAccessibleActionInterface::increaseAction(),
         {ovOctaveControl::kFirstCellX + 7 * ovOctaveControl::kCellWidth + 10, 10}},
        {"octscroll",
         QAccessibleActionInterface::decreaseAction(),
         {ovOctaveControl::kFirstCellX + 3 * ovOctaveControl::kCellWidth + 10, 10}},
    };
    browser();
    const QString initial = snapshot();
    for (const auto& c : cases) {
        reopen();
        QTest::mouseClick(control(c.objectName), Qt::LeftButton, {}, c.click);
        const QString clicked = snapshot();

        reopen();
        AccessibilityRecorder::act(control(c.objectName), c.action);
        const QString pressed = snapshot();

        EXPECT_NE(clicked, initial) << c.objectName;
        EXPECT_EQ(pressed, clicked) << c.objectName;
    }
}
