// The first-run window: its pages and buttons, both answers to both questions and what Finish
// stores and installs, and closing it without Finish.
#include "OrvellaConfig.h"
#include "WelcomeFixture.h"
#include "platform/NumberText.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

namespace {

// Walks the first-run window with real mouse clicks and checks what it shows, stores, installs and
// opens. The window has three pages: the question about examples, the question about update checks
// and a closing text. One button serves as Next and, on the last page, as Finish. Answers take
// effect only at Finish, so the tests compare the store, the preference file and the fixture's
// counters after finishing, after merely walking the pages and after closing early.
void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// On the circle: a radio button takes clicks on its circle and caption, not on the empty rest.
void choose(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Maps to the window's content, so that controls on a page and controls beside the pages share one
// origin. StaticText3 is expected at 113, for instance, which is 18 below the top of pswitch at
// 95.
QRect boundsInWindow(welcomeWindow* w, const QWidget* control) {
    return QRect(control->mapTo(w->content(), QPoint(0, 0)), control->size());
}

TEST_F(WelcomeTest, OpensCentredOnTheFirstPageWithBothYesAnswersChosen) {
    welcomeWindow* w = openWelcome();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->Width(), 484);
    EXPECT_EQ(w->Height(), 348);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Half of the 484 by 348 window is 242 by 174. On a 1920 by 1080 screen that gives left 960 -
    // 242 = 718 and top 540 - 174 = 366. Dividing by 2.0 keeps the half pixel of an odd screen
    // size until toInt32 converts it.
    EXPECT_EQ(w->Left(), platform::toInt32(screen.width() / 2.0 - 242));
    EXPECT_EQ(w->Top(), platform::toInt32(screen.height() / 2.0 - 174));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);

    EXPECT_EQ(w->pswitch->currentIndex(), 0);
    EXPECT_EQ(w->nx->text(), QStringLiteral("Next"));
    EXPECT_TRUE(w->nx->isEnabled());
    EXPECT_FALSE(w->prev->isEnabled());
    EXPECT_TRUE(w->yesinstall->isChecked());
    EXPECT_FALSE(w->RadioButton2->isChecked());
    EXPECT_TRUE(w->yesupdate->isChecked());
    EXPECT_FALSE(w->RadioButton4->isChecked());
    // Nothing is stored by opening.
    EXPECT_FALSE(storedBoolean("autoupdate").has_value());
}

TEST_F(WelcomeTest, EveryControlSitsWhereTheLayoutPutsItOnItsPage) {
    welcomeWindow* w = openWelcome();
    // The text is compared only for labels and buttons, so the entries with an empty text are
    // checked for position and parent alone.
    struct Case {
        QWidget* control;
        QRect bounds;
        int page; // -1: outside the pages
        QString text;
    } cases[] = {
        {w->Canvas1, {20, 20, 64, 64}, -1, {}},
        {w->Rectangle1, {-6, 95, 530, 201}, -1, {}},
        {w->nx, {384, 308, 80, 20}, -1, QStringLiteral("Next")},
        {w->prev, {292, 308, 80, 20}, -1, QStringLiteral("Previous")},
        {w->pswitch, {0, 95, 484, 201}, -1, {}},
        {w->StaticText1,
         {96, 20, 319, 20},
         -1,
         QStringLiteral("Welcome to Orvella %1!").arg(QStringLiteral(ORVELLA_VERSION))},
        {w->StaticText2, {96, 44, 319, 20}, -1, QStringLiteral("But first, a few questions.")},
        {w->StaticText3,
         {20, 113, 404, 73},
         0,
         QStringLiteral("Orvella has a \"Progressions\" feature that allows you to arrange "
                        "progressions of chords. Would you like to have some example progressions "
                        "installed so you can get a feel for it?")},
        {w->yesinstall, {44, 180, 294, 20}, 0, QStringLiteral("Yes, install the examples.")},
        {w->RadioButton2, {44, 203, 294, 20}, 0, QStringLiteral("No thanks.")},
        {w->StaticText4,
         {20, 113, 395, 51},
         1,
         QStringLiteral("Is it okay to automatically check for new versions of Orvella? No "
                        "sensitive information is sent.")},
        {w->yesupdate,
         {45, 163, 286, 20},
         1,
         QStringLiteral("Yes, check automatically for updates.")},
        {w->RadioButton4, {45, 186, 286, 20}, 1, QStringLiteral("No, don't check.")},
        {w->lasttext,
         {20, 113, 444, 143},
         2,
         QStringLiteral("Okay, we're done. You're all set up to look up chords, create "
                        "progressions, and more. Enjoy!\n\nBe sure to explore the Preferences for "
                        "many more options and check out the help files for handy tips and "
                        "tricks.")},
    };
    for (const Case& c : cases) {
        const std::string name = c.control->objectName().toStdString();
        EXPECT_EQ(boundsInWindow(w, c.control), c.bounds) << name;
        if (c.page >= 0) {
            // indexOf() finds only the page widgets themselves and gives -1 for anything else, so
            // a control nested deeper inside its page would fail here.
            EXPECT_EQ(w->pswitch->indexOf(c.control->parentWidget()), c.page) << name;
        } else {
            EXPECT_EQ(c.control->parentWidget(), w->content()) << name;
        }
        if (auto* label = qobject_cast<QLabel*>(c.control)) {
            EXPECT_EQ(label->text(), c.text) << name;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(c.control)) {
            EXPECT_EQ(button->text(), c.text) << name;
        }
    }
}

TEST_F(WelcomeTest, NextAndPreviousWalkThePagesAndOnlyThePageShownIsVisible) {
    welcomeWindow* w = openWelcome();
    // Forward to the end, back to the start and forward again, so the caption has to turn from
    // Finish back into Next. The steps stop on the last page, because one more press of nx would
    // finish.
    struct Step {
        QAbstractButton* press;
        int page;
        const char* caption;
        bool previousEnabled;
    } steps[] = {
        {w->nx, 1, "Next", true},    {w->nx, 2, "Finish", true}, {w->prev, 1, "Next", true},
        {w->prev, 0, "Next", false}, {w->nx, 1, "Next", true},   {w->nx, 2, "Finish", true},
    };
    // One control from each page, in page order, stands for its page in the visibility check.
    QWidget* questions[] = {w->yesinstall, w->yesupdate, w->lasttext};
    for (const Step& s : steps) {
        click(s.press);
        EXPECT_EQ(w->pswitch->currentIndex(), s.page);
        EXPECT_EQ(w->nx->text(), QLatin1String(s.caption)) << "page " << s.page;
        EXPECT_TRUE(w->nx->isEnabled()) << "page " << s.page;
        EXPECT_EQ(w->prev->isEnabled(), s.previousEnabled) << "page " << s.page;
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(questions[page]->isVisible(), page == s.page) << "page " << s.page;
    }
    // Walking stores nothing and installs nothing.
    EXPECT_EQ(installs, 0);
    EXPECT_FALSE(storedBoolean("autoupdate").has_value());
    // The browser window is opened by Finish, so none may exist yet.
    EXPECT_EQ(MainWindow::existing(), nullptr);
}

TEST_F(WelcomeTest, TheTwoRadioButtonsOfAPageAreOneGroup) {
    welcomeWindow* w = openWelcome();
    choose(w->RadioButton2);
    EXPECT_FALSE(w->yesinstall->isChecked());
    // The other page's answer is a question of its own.
    EXPECT_TRUE(w->yesupdate->isChecked());
    // RadioButton4 sits on the second page, which has to be showing before a mouse click can reach
    // it.
    click(w->nx);
    choose(w->RadioButton4);
    EXPECT_FALSE(w->yesupdate->isChecked());
    // The answer given on the first page survives both the page change and the choice made on the
    // second.
    EXPECT_TRUE(w->RadioButton2->isChecked());
    choose(w->yesupdate);
    EXPECT_FALSE(w->RadioButton4->isChecked());
}

struct Answers {
    bool install;
    bool update;
    const char* name;
};

// WelcomeTest brings the window and the counters, and WithParamInterface adds GetParam(), so one
// test body runs once for each pair of answers.
class WelcomeFinishTest : public WelcomeTest, public ::testing::WithParamInterface<Answers> {};

TEST_P(WelcomeFinishTest, FinishStoresBothAnswersInstallsWhenAskedAndOpensTheBrowser) {
    const Answers a = GetParam();
    welcomeWindow* w = openWelcome();
    // Both Yes answers are chosen at opening, so only a No needs a click.
    if (!a.install)
        choose(w->RadioButton2);
    click(w->nx);
    if (!a.update)
        choose(w->RadioButton4);
    click(w->nx);
    // Fatal if the caption is wrong, so the next click is made only when the button really offers
    // Finish.
    ASSERT_EQ(w->nx->text(), QStringLiteral("Finish"));
    click(w->nx);

    // storedBoolean() gives an optional, and an empty one equals neither true nor false. A missing
    // key therefore fails here even when the expected answer is false.
    EXPECT_EQ(storedBoolean("autoupdate"), a.update);
    EXPECT_EQ(storedBoolean("firstRun"), false);
    const QString file = fileText();
    // The match includes the newline and the tab between key and value, so it depends on the
    // file's layout as well as on its content.
    EXPECT_TRUE(file.contains(QStringLiteral("<key>firstRun</key>\n\t<false/>")))
        << file.toStdString();
    EXPECT_TRUE(
        file.contains(QStringLiteral("<key>autoupdate</key>\n\t<%1/>")
                          .arg(a.update ? QStringLiteral("true") : QStringLiteral("false"))))
        << file.toStdString();

    EXPECT_EQ(installs, a.install ? 1 : 0);
    if (a.install) {
        // The sheet must be gone once Finish is done, so its appearance and its text are checked
        // through the fixture's variables instead of the sheet itself.
        EXPECT_TRUE(sheetDuringInstall);
        EXPECT_EQ(sheetText, QStringLiteral("Installing example progressions..."));
        EXPECT_EQ(titles(), (QStringList{"Jazz ii-V-I in Bb", "Minor Cadence in D",
                                         "Pop Progression in C", "Twelve-Bar Blues in A"}));
        EXPECT_TRUE(file.contains(QStringLiteral("<string>Twelve-Bar Blues in A</string>")));
    } else {
        EXPECT_TRUE(titles().isEmpty());
        EXPECT_FALSE(file.contains(QStringLiteral("<key>title</key>")));
    }
    // Accepts a sheet that is absent or merely hidden, since its deletion may still be pending.
    // The null test has to come first.
    EXPECT_FALSE(progSheet::existing() && progSheet::existing()->isVisible());

    EXPECT_FALSE(w->isVisible());
    // Finish takes this window away without ending the program, whereas closing it early counts
    // one quit.
    EXPECT_EQ(quits, 0);
    ASSERT_NE(MainWindow::existing(), nullptr);
    EXPECT_TRUE(MainWindow::existing()->isVisible());
    // The browser's own opening starts the check, by the answer just given.
    EXPECT_EQ(updateChecks, a.update ? 1 : 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // Until these events are delivered, the closed window and the sheet may still exist, only
    // hidden. After that neither may be left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(welcomeWindow::existing(), nullptr);
    EXPECT_EQ(progSheet::existing(), nullptr);
}

// Covers all four pairs of answers. The lambda turns each name into the suffix of the test name,
// so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, WelcomeFinishTest,
                         ::testing::Values(Answers{true, true, "InstallAndCheck"},
                                           Answers{true, false, "InstallDontCheck"},
                                           Answers{false, true, "NoExamplesCheck"},
                                           Answers{false, false, "NoExamplesDontCheck"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WelcomeTest, ClosingWithoutFinishStoresNothingAndEndsTheProgram) {
    // Read before the window opens, so a write at any point from opening to closing would show as
    // a difference.
    const QString before = fileText();
    welcomeWindow* w = openWelcome();
    choose(w->RadioButton2);
    click(w->nx);
    choose(w->RadioButton4);
    click(w->nx);
    // Closed from code, since the window has no close button. It stands on the last page with both
    // answers set to No, one click short of storing them.
    w->close();

    EXPECT_EQ(quits, 1);
    EXPECT_EQ(installs, 0);
    EXPECT_FALSE(storedBoolean("autoupdate").has_value());
    // Passes when the key is missing as well as when it is true. Only a stored false, which Finish
    // writes, would fail.
    EXPECT_NE(storedBoolean("firstRun"), false);
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(MainWindow::existing(), nullptr);
    EXPECT_EQ(updateChecks, 0);

    // The next opening is a new window at its first page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    welcomeWindow* again = openWelcome();
    EXPECT_EQ(again->pswitch->currentIndex(), 0);
    EXPECT_TRUE(again->yesinstall->isChecked());
}

TEST_F(WelcomeTest, TranslatedCaptionsStillTellNextFromFinish) {
    // Installed before the window is opened, because the captions are checked as soon as it is up.
    WelcomeHooks::registry().text = [](const QString& name) {
        if (name == QLatin1String("lNext"))
            return QStringLiteral("Weiter");
        if (name == QLatin1String("lFinish"))
            return QStringLiteral("Fertig");
        if (name == QLatin1String("lPrevious"))
            return QStringLiteral("Zurück");
        // A null string marks a name without a translation, and the window then keeps its own
        // text.
        return QString();
    };
    welcomeWindow* w = openWelcome();
    EXPECT_EQ(w->nx->text(), QStringLiteral("Weiter"));
    EXPECT_EQ(w->prev->text(), QStringLiteral("Zurück"));
    // A text the translation leaves out keeps its English default.
    EXPECT_EQ(w->StaticText2->text(), QStringLiteral("But first, a few questions."));
    click(w->nx);
    click(w->nx);
    EXPECT_EQ(w->nx->text(), QStringLiteral("Fertig"));
    // This click must act as Finish although the button reads "Fertig". Logic that compared the
    // caption with the English word would store nothing, and the two checks below would fail. One
    // install is expected because Yes was left chosen.
    click(w->nx);
    EXPECT_EQ(storedBoolean("firstRun"), false);
    EXPECT_EQ(installs, 1);
}

} // namespace
