// What a screen reader says of the windows that show text of their own: the message that there is
// no sound output, the About window, the first-run questions, and the names of the fields and
// menus that a sighted user knows by the text beside them. Each is opened as a reader's user
// opens it, and asked over the accessibility bus what a reader asks of it.
#include "ScreenReaderFixture.h"

namespace {

using namespace reader;
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
constexpr uint kComboBox = 11, kMenuItem = 35;

class ReaderWindows : public ScreenReaderFixture {
protected:
    // The window of the program's that a reader lists under that name, waited for as it comes.
    QString window(const QString& wanted) {
        QString found;
        waitFor(
            [&] {
                for (const QString& path : children(root))
                    if (name(path) == wanted)
                        found = path;
                return !found.isEmpty() || lost;
            },
            30000);
        return found;
    }

    // An object below another whose name begins so, waited for as it comes.
    QString waitForNamed(uint wantedRole, const QString& prefix, const QString& from) {
        QString found;
        waitFor(
            [&] {
                found = find(
                    [&](const QString& path) {
                        return role(path) == wantedRole && name(path).startsWith(prefix);
                    },
                    from);
                return !found.isEmpty() || lost;
            },
            30000);
        return found;
    }

    // Opens a menu row of the browser's menu bar, as a reader's user does: the reader presses it.
    // Sent without waiting, as the window it opens can keep it from its answer.
    void choose(const QString& row) {
        const QString item = waitForNamed(kMenuItem, row, root);
        ASSERT_FALSE(item.isEmpty()) << "no menu row " << row.toStdString();
        callLater(item, kAction, QStringLiteral("DoAction"), {0});
    }

    // The names, as a reader says them, of the objects of that role below another.
    QStringList namesBelow(const QString& of, uint wantedRole) {
        QStringList said;
        find(
            [&](const QString& path) {
                if (role(path) == wantedRole)
                    said << name(path);
                return false;
            },
            of);
        return said;
    }

    // The program with a user's preferences, past the message that there is no sound.
    void startSettled() {
        writeSettledPrefs();
        ASSERT_NO_FATAL_FAILURE(launch({}));
        ASSERT_TRUE(display.answerTheSoundMessage()) << "no message that there is no sound";
    }
};

// The message that comes at start where there is no sound output is read as an alert, by its
// headline, with its text.
TEST_F(ReaderWindows, TheNoSoundMessageIsAnAlertWithItsHeadlineAndText) {
    writeSettledPrefs();
    ASSERT_NO_FATAL_FAILURE(launch({}));
    const QString sheet = waitForObject(Alert, QStringLiteral("No sound output"));
    ASSERT_FALSE(sheet.isEmpty()) << "no alert named by the headline";
    EXPECT_TRUE(namesBelow(sheet, Label)
                    .contains(QStringLiteral("Chords will play silently. Check that the sound "
                                             "server (PipeWire or PulseAudio) is "
                                             "running, then start Orvella again.")))
        << namesBelow(sheet, Label).join(" | ").toStdString();
    EXPECT_FALSE(
        find([&](const QString& path) { return role(path) == PushButton; }, sheet).isEmpty());
    EXPECT_TRUE(quitsOnSigterm(program));
}

// Windows that show no title, and the fields and menus that a sighted user knows by the text
// shown at them, have names of their own.
TEST_F(ReaderWindows, UntitledWindowsAndTheirFieldsAreNamed) {
    ASSERT_NO_FATAL_FAILURE(startSettled());

    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("About Orvella")));
    EXPECT_FALSE(window(QStringLiteral("About Orvella")).isEmpty()) << "no window named so";

    // The metronome's tempo field is named by the label before it.
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Metronome")));
    const QString metronome = window(QStringLiteral("Metronome"));
    ASSERT_FALSE(metronome.isEmpty()) << "no metronome";
    EXPECT_FALSE(find(
                     [&](const QString& path) {
                         return interfaces(path).contains(kText) && name(path) == "BPM";
                     },
                     metronome)
                     .isEmpty())
        << "no tempo field named BPM";

    // The player export is reached through the browser's Tools menu; its menu of players is
    // named for what it lists, not by the player it holds.
    const QString button = find([&](const QString& path) {
        return name(path) == QLatin1String("Tools") && interfaces(path).contains(kAction);
    });
    ASSERT_FALSE(button.isEmpty()) << "no Tools button";
    // The menu is no window a reader lists; its user goes down it by keyboard to the export.
    const qsizetype shown = display.visibleWindows().size();
    callLater(button, kAction, QStringLiteral("DoAction"), {0});
    ASSERT_TRUE(waitFor([&] { return display.visibleWindows().size() > shown; }, 30000))
        << "the Tools menu did not open";
    display.xdotool({"key", "--delay", "100", "Down", "Down", "Down", "Return"});
    const QString exportWindow = window(QStringLiteral("Orvella for iPod"));
    ASSERT_FALSE(exportWindow.isEmpty()) << "the player export did not open";
    EXPECT_FALSE(waitForNamed(kComboBox, QStringLiteral("iPod"), exportWindow).isEmpty())
        << "no menu of players named iPod";
    EXPECT_FALSE(lost);
    EXPECT_TRUE(quitsOnSigterm(program));
}

// On first run the welcome window is named, says the question of the page shown, and holds each
// page's choices in a group named by its question; the question said follows the page.
TEST_F(ReaderWindows, TheFirstRunQuestionsAreSaidWithTheirChoices) {
    ASSERT_NO_FATAL_FAILURE(launch({}));
    const QString welcome = window(QStringLiteral("Welcome to Orvella"));
    ASSERT_FALSE(welcome.isEmpty()) << "no window named Welcome to Orvella";
    const QString examples = QStringLiteral(
        "Orvella has a \"Progressions\" feature that allows you to arrange progressions of "
        "chords. Would you like to have some example progressions installed so you can get a "
        "feel for it?");
    const QString updates = QStringLiteral("Is it okay to automatically check for new versions "
                                           "of Orvella? No sensitive information is sent.");
    const struct {
        QString question;
        QStringList choices;
    } pages[] = {{examples, {"Yes, install the examples.", "No thanks."}},
                 {updates, {"Yes, check automatically for updates.", "No, don't check."}}};
    const QString next = waitForObject(PushButton, QStringLiteral("Next"), welcome);
    ASSERT_FALSE(next.isEmpty());
    for (const auto& page : pages) {
        SCOPED_TRACE(page.question.toStdString());
        EXPECT_TRUE(waitFor([&] { return description(welcome) == page.question; }, 10000))
            << description(welcome).toStdString();
        const QString group = find(
            [&](const QString& path) { return role(path) == Panel && name(path) == page.question; },
            welcome);
        ASSERT_FALSE(group.isEmpty()) << "no group named by the question";
        EXPECT_EQ(namesBelow(group, RadioButton), page.choices);
        call(next, kAction, QStringLiteral("DoAction"), {0});
    }
    EXPECT_TRUE(
        waitFor([&] { return description(welcome).startsWith("Okay, we're done."); }, 10000))
        << description(welcome).toStdString();
    EXPECT_FALSE(lost);
    EXPECT_TRUE(quitsOnSigterm(program));
}

} // namespace
