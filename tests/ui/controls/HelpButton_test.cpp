// The round help button: the disc it answers on, the drag off and back, and the help page it
// opens (or does not open when help is not installed).
#include "ControlsTestSupport.h"
#include "ovHelpBook.h"
#include "ovHelpButton.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace controls_test;

// Points the help lookup at a temporary directory and records URLs instead of opening them, so
// each test decides whether help is installed and no browser starts.
class HelpButton : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Read before the overwriting below, so that TearDown can put the values back for later
        // tests in the process.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        // A directory that should not exist, so that help installed system-wide cannot stand in
        // for the temporary one.
        qputenv("XDG_DATA_DIRS", QByteArray("/nonexistent-orvella-share"));
        ovHelpBook::setUrlOpener([this](const QUrl& u) {
            opened << u;
            return true;
        });
    }
    void TearDown() override {
        // The opener captures this fixture, so it must be dropped before the fixture is destroyed.
        ovHelpBook::setUrlOpener({});
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("XDG_DATA_DIRS", savedDataDirs);
        ControlsTest::TearDown();
    }
    // May be called repeatedly: mkpath accepts an existing directory and WriteOnly truncates the
    // file. A failed ASSERT returns from this helper alone, and the calling test goes on.
    void installHelp() {
        ASSERT_TRUE(QDir(dataHome.path()).mkpath("orvella/help"));
        QFile index(dataHome.path() + "/orvella/help/index.html");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("<html></html>");
    }
    ovHelpButton* button(const QSize& size = {20, 20}) {
        auto* b = make<ovHelpButton>(size);
        b->topicAnchor = "metronome";
        return b;
    }

    // Created anew with the fixture and deleted with it, so help installed by one test is gone in
    // the next.
    QTemporaryDir dataHome;
    QByteArray savedDataHome, savedDataDirs;
    QList<QUrl> opened;
};

TEST_F(HelpButton, PressCountsOnlyOnTheRoundFace) {
    struct Case {
        QSize size;
        QPoint at;
        bool taken;
    };
    // The points fit a disc of radius 10 with its rim included. In a 40 by 40 button the centre is
    // (20, 20): (30, 20) is exactly 10 away and counts, while (28, 27) gives 64 + 49 = 113, more
    // than 100, and does not.
    const Case cases[] = {
        {{20, 20}, {10, 10}, true},  {{20, 20}, {19, 10}, true},  {{20, 20}, {0, 10}, true},
        {{20, 20}, {18, 17}, false}, {{20, 20}, {0, 0}, false},   {{20, 20}, {19, 19}, false},
        {{40, 40}, {30, 20}, true},  {{40, 40}, {28, 27}, false}, {{40, 40}, {2, 2}, false},
        {{40, 40}, {20, 30}, true},  {{41, 41}, {30, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " at " << c.at.x() << "," << c.at.y());
        installHelp();
        ovHelpButton* b = button(c.size);
        QSignalSpy actions(b, &ovHelpButton::Action);
        // The list belongs to the fixture and would keep the URLs of earlier cases; the spy is new
        // for each button.
        opened.clear();
        press(b, c.at);
        EXPECT_EQ(b->IsPressed(), c.taken);
        release(b, c.at);
        EXPECT_EQ(actions.count(), c.taken ? 1 : 0);
        EXPECT_EQ(opened.size(), c.taken ? 1 : 0);
        EXPECT_FALSE(b->IsPressed());
    }
}

TEST_F(HelpButton, DragOffCancelsAndDragBackRestores) {
    installHelp();
    struct Case {
        std::vector<QPoint> drags;
        QPoint release;
        int actions;
    };
    // The last case ends its drags on the face but releases off it: the release point itself
    // decides, not the last move.
    const Case cases[] = {
        {{{30, 10}}, {30, 10}, 0},
        {{{30, 10}, {12, 12}}, {12, 12}, 1},
        {{{12, 12}, {-5, -5}, {8, 8}}, {8, 8}, 1},
        {{{12, 12}, {-5, -5}, {8, 8}}, {40, 40}, 0},
    };
    for (const Case& c : cases) {
        ovHelpButton* b = button();
        QSignalSpy actions(b, &ovHelpButton::Action);
        press(b, {10, 10});
        for (const QPoint& d : c.drags) {
            move(b, d);
            // The pressed look must follow each move, not just the final one.
            EXPECT_EQ(b->IsPressed(), b->onFace(d));
        }
        release(b, c.release);
        EXPECT_EQ(actions.count(), c.actions);
    }
}

TEST_F(HelpButton, OpensTheLocalHelpPageAtTheTopicBeforeAction) {
    installHelp();
    ovHelpButton* b = button();
    // Starts at -1 to tell an Action that never came from one that came before anything was
    // opened, which would give 0.
    int openedAtAction = -1;
    QObject::connect(b, &ovHelpButton::Action, [&] { openedAtAction = int(opened.size()); });
    gesture(b, {10, 10}, {}, {10, 10});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(openedAtAction, 1);
    const QUrl url = opened.first();
    EXPECT_TRUE(url.isLocalFile());
    // Canonical paths resolve symbolic links, which a temporary directory's path may contain.
    EXPECT_EQ(QFileInfo(url.toLocalFile()).canonicalFilePath(),
              QFileInfo(dataHome.path() + "/orvella/help/index.html").canonicalFilePath());
    EXPECT_EQ(url.fragment(), "metronome");
}

TEST_F(HelpButton, AnchorStaysInsideThePage) {
    installHelp();
    // Path steps, a space, "#", "?" and a null string must all stay in the fragment and leave the
    // file path alone.
    for (const QString& anchor : {QString("../../etc/passwd"), QString("a b#c?d"), QString()}) {
        const QUrl url = ovHelpBook::topicUrl(anchor);
        EXPECT_TRUE(url.toLocalFile().endsWith("/orvella/help/index.html"));
        // Spaces and "#" are percent-encoded within a URL, so the comparison needs the decoded
        // form.
        EXPECT_EQ(url.fragment(QUrl::FullyDecoded), anchor);
    }
}

TEST_F(HelpButton, WithoutInstalledHelpNothingOpensButActionStillComes) {
    ovHelpButton* b = button();
    QSignalSpy actions(b, &ovHelpButton::Action);
    gesture(b, {10, 10}, {}, {10, 10});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(ovHelpBook::topicUrl("metronome").isEmpty());
    // The recording opener would return true, so false means that it was never reached.
    EXPECT_FALSE(ovHelpBook::openTopic("metronome"));
}

TEST_F(HelpButton, FaceIsCentredWithTheOddPixelRightAndBelow) {
    struct Case {
        QSize size;
        QRect face;
    };
    // For 41 by 31 the margins are 21 and 11 pixels; halved and rounded down they give 10 and 5,
    // and the spare pixel falls right and below.
    const Case cases[] = {
        {{20, 20}, {0, 0, 20, 20}}, {{40, 30}, {10, 5, 20, 20}}, {{41, 31}, {10, 5, 20, 20}}};
    for (const Case& c : cases) {
        ovHelpButton* b = button(c.size);
        EXPECT_EQ(b->faceRect(), c.face);
    }
}

TEST_F(HelpButton, DrawsInactiveWhileItsWindowIsInTheBackground) {
    ovHelpButton* b = button();
    window->activateWindow();
    // Activation goes through the window system and arrives later, so the test waits before it
    // looks at the state.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // previousState() tells what the last paint used, hence a synchronous repaint before each
    // check.
    b->repaint();
    EXPECT_EQ(b->previousState(), ovHelpButton::Active);
    press(b, {10, 10});
    b->repaint();
    EXPECT_EQ(b->previousState(), ovHelpButton::Pressed);
    // Let go off the face, so that the press ends without a click.
    release(b, {30, 30});

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    b->repaint();
    EXPECT_EQ(b->previousState(), ovHelpButton::Inactive);
}
