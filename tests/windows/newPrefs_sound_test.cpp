// The instrument chosen in the preferences is the one the browser's next chord sounds with,
// rendered offline through the real synthesizer.
#include "PrefsFixture.h"
#include "Synthesizer.h"
#include "ovInstrumentMenu.h"
#include <cmath>

namespace {

class PrefsSoundTest : public PrefsTest {
protected:
    // The first half second of the browser's C major after choosing the instrument row (none:
    // the stored default), on a synthesizer of its own; empty without a SoundFont.
    std::vector<float> playedWith(int row) {
        Synthesizer::Options options;
        options.output = Synthesizer::Output::Offline;
        auto synth = std::make_shared<Synthesizer>(options);
        if (!synth->waitUntilReady(60000))
            return {};
        MainWindow::setPlayerFactory(
            [synth] { return std::make_unique<ovNotePlayer>(synth, nullptr); });
        MainWindow* browser = MainWindow::instance();
        browser->player();
        if (row >= 0)
            prefs()->findChild<ovInstrumentMenu*>(QStringLiteral("instruments"))->setListIndex(row);
        browser->playNow(false, 1000);
        // Rendered offline, faster than the instrument is read: the chord waits for it.
        synth->waitForInstruments(10000);
        std::vector<float> left(synth->sampleRate() / 2), right(left.size());
        synth->render(left.data(), right.data(), static_cast<int>(left.size()));
        browser->close();
        if (newPrefs* w = newPrefs::existing())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return left;
    }

    static double rms(const std::vector<float>& v) {
        double sum = 0;
        for (float x : v)
            sum += double(x) * x;
        return std::sqrt(sum / double(v.size()));
    }
};

TEST_F(PrefsSoundTest, TheChosenInstrumentIsHeardInTheNextChord) {
    const std::vector<float> piano = playedWith(-1);
    if (piano.empty())
        GTEST_SKIP() << "no General MIDI SoundFont on this system";
    const std::vector<float> pianoAgain = playedWith(0);
    const std::vector<float> violin = playedWith(40);
    ASSERT_GT(rms(piano), 0.005);
    ASSERT_GT(rms(violin), 0.005);
    std::vector<float> same(piano.size()), other(piano.size());
    for (size_t i = 0; i < piano.size(); ++i) {
        same[i] = piano[i] - pianoAgain[i];
        other[i] = piano[i] - violin[i];
    }
    // Choosing the piano again sounds as before; the violin sounds otherwise.
    EXPECT_LT(rms(same), 0.01 * rms(piano));
    EXPECT_GT(rms(other), 0.3 * rms(piano));
    RecordProperty("piano_rms", std::to_string(rms(piano)));
    RecordProperty("violin_rms", std::to_string(rms(violin)));
}

} // namespace
