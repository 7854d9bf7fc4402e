// The browser's Play through the real synthesizer, rendered into a buffer without a device.
#include "BrowserFixture.h"
#include "Synthesizer.h"
#include <cmath>
#include <string>

TEST_F(BrowserTest, PlayButtonSoundsThroughTheSynthesizer) {
    Synthesizer::Options options;
    options.output = Synthesizer::Output::Offline;
    auto synth = std::make_shared<Synthesizer>(options);
    // Without a SoundFont there is nothing to render, so the test is skipped rather than failed.
    if (!synth->waitUntilReady(60000))
        GTEST_SKIP() << "no General MIDI SoundFont on this system";
    // The factory is set before the window is asked for, and its copy of the shared pointer keeps
    // the synthesizer alive.
    MainWindow::setPlayerFactory(
        [synth, this] { return std::make_unique<ovNotePlayer>(synth, &clock); });
    MainWindow* w = MainWindow::instance();

    const int frames = synth->sampleRate() / 2;
    std::vector<float> left(frames), right(frames);
    ASSERT_TRUE(synth->render(left.data(), right.data(), frames));
    // Reads whatever the latest render left in the buffers, so render comes first.
    const auto rms = [&] {
        double sum = 0;
        for (int i = 0; i < frames; ++i)
            sum += left[i] * left[i] + right[i] * right[i];
        return std::sqrt(sum / (2.0 * frames));
    };
    EXPECT_LT(rms(), 1e-4); // opening plays nothing

    w->playbutton_Action(false);
    ASSERT_TRUE(synth->render(left.data(), right.data(), frames));
    const double sounding = rms();
    RecordProperty("rms", std::to_string(sounding));
    EXPECT_GT(sounding, 0.005);
    // The clock is not advanced, so the chord's end has not come.
    EXPECT_EQ(synth->activeVoiceCount() > 0, true);
}
