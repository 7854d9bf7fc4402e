// The editor window: its controls at their bounds and locks, what shows and what is enabled
// for no progression, an empty one and one with chords, its saved place and size.
#include "EdgeLocks.h"
#include "EditorFixture.h"
#include "SmartSplitter.h"
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace EdgeLocks;

namespace {

// One row of expected placement: the object name used to look the control up, its rectangle in the
// pane's coordinates and its lock flags or-ed together, 0 for none.
struct Placed {
    const char* name;
    QRect bounds;
    int locks;
};

// Rows must stand in creation order, because the first test compares their names with the pane's
// children one for one. Rectangles are x, y, width, height. The right and bottom edges meet the
// pane's 547 by 291: bb2 ends at 221 + 326 = 547 and 268 + 23 = 291. The list proglist ends at 90
// + 179 = 269, one pixel into the bar that starts at 268.
const Placed kControls[] = {
    {"bb2", {221, 268, 326, 23}, LockLeft | LockRight | LockBottom},
    {"bb1", {61, 268, 99, 23}, LockLeft | LockBottom},
    {"proglist", {159, 90, 388, 179}, LockAll},
    {"grouplist", {-1, -1, 161, 270}, LockLeft | LockTop | LockBottom},
    {"addchord", {159, 268, 31, 23}, LockBottom},
    {"bpmCaption", {269, 61, 31, 17}, LockLeft | LockTop},
    {"editTempo", {230, 60, 36, 20}, LockLeft | LockTop},
    {"composerEdit", {230, 35, 301, 20}, LockLeft | LockTop | LockRight},
    {"titleEdit", {230, 12, 301, 20}, LockLeft | LockTop | LockRight},
    {"titleCaption", {168, 11, 54, 20}, 0},
    {"authorCaption", {168, 36, 54, 20}, 0},
    {"tempoCaption", {168, 60, 54, 20}, LockLeft},
    {"addprog", {-1, 268, 31, 23}, LockLeft | LockBottom},
    {"splitty", {159, -1, 1, 299}, LockTop | LockBottom},
    {"delprog", {30, 268, 31, 23}, LockLeft | LockBottom},
    {"delchord", {190, 268, 31, 23}, LockBottom},
    {"loopCheckbox", {372, 62, 53, 16}, LockLeft | LockTop},
    {"loopCaption", {294, 60, 76, 20}, LockLeft | LockTop},
};

// The controls that show only while a progression is selected.
const char* const kProgressionControls[] = {
    "proglist",     "titleEdit",  "editTempo",     "composerEdit", "titleCaption",
    "tempoCaption", "bpmCaption", "authorCaption", "loopCaption",  "loopCheckbox"};

} // namespace

using EditorWindow = EditorTest;

// Opened without progressions, so many of these controls are hidden; they are still children of
// the pane and keep their geometry, which is why they can be checked here.
TEST_F(EditorWindow, EveryControlAtItsBoundsAndLocksInCreationOrder) {
    progressionsWindow* w = editorWith({});
    EXPECT_EQ(w->windowTitle(), "Progressions");
    EXPECT_EQ(w->pane()->size(), QSize(547, 291));
    QStringList order;
    // Qt keeps children in the order they were added, and raising or lowering a widget moves it in
    // that list. Objects that are not widgets and widgets without a name are passed over.
    for (QObject* child : w->pane()->children())
        if (child->isWidgetType() && !child->objectName().isEmpty())
            order << child->objectName();
    QStringList expected;
    for (const Placed& c : kControls) {
        expected << QLatin1String(c.name);
        auto* control = w->pane()->findChild<QWidget*>(QLatin1String(c.name));
        // A missing control ends the test here, before the pointer is used below.
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.bounds) << c.name;
        EXPECT_EQ(locks(control), c.locks) << c.name;
    }
    // Whole lists are compared, so a named control that was added to the pane without a row in the
    // table fails too.
    EXPECT_EQ(order, expected) << "creation order is stacking order";
    EXPECT_EQ(w->editTempo()->maxLength(), 3);
    EXPECT_EQ(w->addchord()->toolTip(), "Add chord");
    EXPECT_EQ(w->delprog()->toolTip(), "Delete progression");
}

TEST_F(EditorWindow, ShrunkToItsMinimumTheBottomBarStaysAtTheBottomEdge) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    EXPECT_EQ(w->minimumSize().width(), 450);
    w->resize(w->minimumSize());
    // Lets pending resize and layout events arrive before any geometry is read.
    QCoreApplication::processEvents();
    const int bottom = w->pane()->height();
    // QRect::bottom() is top + height - 1, the last row inside the rectangle, so 1 is added to get
    // the edge that is compared with the pane's height.
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->addprog(), w->delprog(), w->addchord(), w->delchord()})
        EXPECT_EQ(c->geometry().bottom() + 1, bottom) << c->objectName().toStdString();
    EXPECT_EQ(bottom, 245);
    EXPECT_EQ(w->proglist()->geometry().right() + 1, w->pane()->width());
    // The list keeps its distance from the bottom: 291 - 269 = 22 at full size, so it must end at
    // 245 - 22 = 223 here. That is one less than the bar's height of 23, which keeps the one-pixel
    // overlap.
    EXPECT_EQ(w->proglist()->geometry().bottom() + 1, 245 - 22);
}

// One starting state and what it should lead to. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct StateCase {
    const char* name;
    int progressions; // 0 none, 1 an empty one, 2 one with chords
    bool select;
    // Expected for the controls in kProgressionControls and also for the enabled state of export,
    // print and play.
    bool shown;
    // Covers addchord and delchord as well as delprog.
    bool delEnabled;
};

class EditorStates : public EditorTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EditorStates, ShowsHidesAndEnablesByTheSelection) {
    const StateCase& c = GetParam();
    QList<ovProgressionPtr> ps;
    if (c.progressions == 1)
        ps << progression("Empty");
    if (c.progressions == 2)
        ps << progression("Full", {"1:Major", "8:7"});
    progressionsWindow* w = editorWith(ps);
    if (c.select)
        select(w, 0);
    // isVisible() is true only when the ancestors are shown too, so the shown cases also need the
    // window itself to be on screen.
    for (const char* name : kProgressionControls)
        EXPECT_EQ(w->pane()->findChild<QWidget*>(QLatin1String(name))->isVisible(), c.shown)
            << name;
    EXPECT_TRUE(w->addprog()->isEnabled());
    EXPECT_TRUE(w->grouplist()->isVisible());
    EXPECT_TRUE(w->importButton()->isEnabled());
    for (QWidget* b : std::initializer_list<QWidget*>{w->delprog(), w->addchord(), w->delchord()})
        EXPECT_EQ(b->isEnabled(), c.delEnabled) << b->objectName().toStdString();
    EXPECT_EQ(w->exportButton()->isEnabled(), c.shown);
    EXPECT_EQ(w->printButton()->isEnabled(), c.shown);
    EXPECT_EQ(w->playpause()->isEnabled(), c.shown);
    // The 2 on the left is the kind of case, the 2 on the right the number of chords in "Full".
    // NoneSelected holds that same progression but selects nothing, so its list must stay empty.
    EXPECT_EQ(w->proglist()->ListCount(), c.progressions == 2 && c.select ? 2 : 0);
}

// NoneSelected and WithChords differ only in the selection, which shows that it is the selection
// and not the mere presence of a progression that decides.
INSTANTIATE_TEST_SUITE_P(Selections, EditorStates,
                         ::testing::Values(StateCase{"NoProgression", 0, false, false, false},
                                           StateCase{"NoneSelected", 2, false, false, false},
                                           StateCase{"EmptyProgression", 1, true, true, true},
                                           StateCase{"WithChords", 2, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorWindow, OneWindowThatReopensAtItsSavedPlaceAndSize) {
    progressionsWindow* w = editorWith({});
    EXPECT_EQ(progressionsWindow::instance(), w);
    w->resize(600, 400);
    QTest::qWait(20);
    // Read back after the resize instead of assuming 400, so the saved text and the reopened
    // window are held to the height the window reports.
    const int height = w->Height();
    w->close();
    // Deferred deletion otherwise waits for an event loop, which this test does not return to;
    // sending those events now lets existing() be null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(progressionsWindow::existing(), nullptr);
    EXPECT_EQ(ovPrefsLayer::getPrefString(QStringLiteral("w-progressions-s"), {}),
              QStringLiteral("600/%1").arg(height));
    // Only the presence of a saved place is checked, not its value.
    EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-progressions-p")));
    // The first window is gone, so this has to build a new one, which takes its size from the
    // preferences just written.
    progressionsWindow* again = progressionsWindow::instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->Width(), 600);
    EXPECT_EQ(again->Height(), height);
    EXPECT_EQ(again->grouplist()->ListIndex(), -1);
}

TEST_F(EditorWindow, ToolbarReadsPlaySpacePrintImportExport) {
    progressionsWindow* w = editorWith({});
    QStringList names;
    for (QAction* a : w->tb()->actions()) {
        // For a plain action the toolbar makes a button that may have no object name; the action's
        // own name is then used. A widget with a name of its own goes by that name.
        QWidget* shown = w->tb()->widgetForAction(a);
        names << (shown && !shown->objectName().isEmpty() ? shown->objectName() : a->objectName());
    }
    EXPECT_EQ(names, QStringList({"Play", "space", "Print", "Import", "Export"}));
    QStringList exports, imports;
    for (QAction* a : w->exportButton()->menu()->actions())
        exports << a->text();
    for (QAction* a : w->importButton()->menu()->actions())
        imports << a->text();
    EXPECT_EQ(exports,
              QStringList({"ExportProgressionOrvelladocument", "ExportProgressionStandardMIDIfile",
                           "ExportProgressionMusicXML", "ExportProgressionPlaintextfile"}));
    EXPECT_EQ(imports, QStringList({"ImportProgressionOrvellaprogression",
                                    "ImportProgressionChordProfile"}));
}

TEST_F(EditorWindow, TheDividerWidensOneSideAndNarrowsTheOther) {
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    QCoreApplication::processEvents();
    const auto bounds = [w](const char* name) {
        return w->pane()->findChild<QWidget*>(QLatin1String(name))->geometry();
    };
    // Expected change in pixels of the left edge and the width when the divider moves 40 to the
    // right. A pair of 40 and -40 keeps the right edge in place, as for proglist: 159 + 388 and
    // 199 + 348 are both 547.
    struct Moved {
        const char* name;
        int dLeft, dWidth;
    } const moved[] = {{"grouplist", 0, 40},    {"bb1", 0, 40},
                       {"proglist", 40, -40},   {"bb2", 40, -40},
                       {"addchord", 40, 0},     {"delchord", 40, 0},
                       {"titleEdit", 40, -40},  {"composerEdit", 40, -40},
                       {"editTempo", 40, 0},    {"titleCaption", 40, 0},
                       {"loopCheckbox", 40, 0}, {"bpmCaption", 40, 0},
                       {"addprog", 0, 0},       {"delprog", 0, 0}};
    // Filled in the order of the table, so index i means the same control in both when they are
    // compared after the move.
    QList<QRect> before;
    for (const Moved& m : moved)
        before << bounds(m.name);
    // Moved relative to where it stands, so the expected differences do not depend on the starting
    // position.
    w->splitty()->setPosition(w->splitty()->position() + 40);
    for (int i = 0; i < before.size(); ++i) {
        const QRect now = bounds(moved[i].name);
        EXPECT_EQ(now.left() - before[i].left(), moved[i].dLeft) << moved[i].name;
        EXPECT_EQ(now.width() - before[i].width(), moved[i].dWidth) << moved[i].name;
    }
}
