// The built program's first start in a fresh config folder, stepped through as a user would on
// a virtual X display, and its second start in the same folder taking the normal path.
#include "ProgramRun.h"
#include "VirtualDisplay.h"
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>

namespace {

using WindowBox = VirtualDisplay::WindowBox;

class ProgramFirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(programPath()))
            GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(folders.isValid());
        ASSERT_TRUE(display.isValid()) << "Xvfb did not start";
    }

    std::unique_ptr<QProcess> start() {
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(display.environment(folders));
        run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->start(programPath(), {});
        return run;
    }

    QList<WindowBox> visibleWindows(const QString& byName = {}) {
        return display.visibleWindows(byName);
    }

    // The first-run window once it stands centred on the 1280-pixel-wide screen (it is shown
    // first and centred next).
    std::optional<WindowBox> waitForWelcome() {
        std::optional<WindowBox> found;
        waitFor([&] {
            for (const WindowBox& b : visibleWindows())
                if (b.width == 484 && b.x == 640 - 242)
                    found = b;
            return found.has_value();
        });
        return found;
    }

    // Clicks a point of the first-run window's content (484 × 348 below its menu bar).
    void clickInWelcome(const WindowBox& w, int x, int y) { display.clickInContent(w, 348, x, y); }

    QString prefs() const { return folders.prefsText(); }

    ProgramFolders folders;
    VirtualDisplay display;
};

TEST_F(ProgramFirstRunTest, FirstStartAsksAndInstallsThenTheSecondStartTakesTheNormalPath) {
    {
        auto run = start();
        ASSERT_TRUE(run->waitForStarted(10000));
        const std::optional<WindowBox> welcome = waitForWelcome();
        ASSERT_TRUE(welcome) << "no first-run window";
        EXPECT_TRUE(visibleWindows(QStringLiteral("Chord Browser")).isEmpty());

        clickInWelcome(*welcome, 424, 318); // Next
        clickInWelcome(*welcome, 53, 196);  // "No, don't check."
        clickInWelcome(*welcome, 424, 318); // Next
        clickInWelcome(*welcome, 424, 318); // Finish
        ASSERT_TRUE(waitFor([&] { return prefs().contains("<key>firstRun</key>\n\t<false/>"); }))
            << prefs().toStdString();
        EXPECT_TRUE(
            waitFor([&] { return !visibleWindows(QStringLiteral("Chord Browser")).isEmpty(); }));
        for (const WindowBox& b : visibleWindows())
            EXPECT_NE(b.width, 484) << "the first-run window is still open";

        const QString answered = prefs();
        EXPECT_TRUE(answered.contains("<key>autoupdate</key>\n\t<false/>"))
            << answered.toStdString();
        EXPECT_EQ(answered.count("<string>Example</string>"), 4) << answered.toStdString();
        // The first-run path leaves MIDI input alone and checks for no update.
        EXPECT_FALSE(answered.contains("midiInput"));
        EXPECT_FALSE(answered.contains("lastUpdateCheck"));
        ASSERT_TRUE(quitsOnSigterm(*run));
    }
    EXPECT_FALSE(prefs().contains("midiInput"));

    auto second = start();
    ASSERT_TRUE(second->waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return !visibleWindows(QStringLiteral("Chord Browser")).isEmpty(); }))
        << "the second start opened no chord browser";
    for (const WindowBox& b : visibleWindows())
        EXPECT_NE(b.width, 484) << "the first-run window opened again";
    ASSERT_TRUE(quitsOnSigterm(*second));
    const QString later = prefs();
    // The normal path sets up MIDI input, which inserts its default.
    EXPECT_TRUE(later.contains("<key>midiInput</key>\n\t<false/>")) << later.toStdString();
    EXPECT_TRUE(later.contains("<key>firstRun</key>\n\t<false/>"));
    EXPECT_EQ(later.count("<string>Example</string>"), 4) << "the examples were installed again";
    EXPECT_FALSE(later.contains("lastUpdateCheck"));
}

} // namespace
