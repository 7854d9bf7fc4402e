// The loading thread with a recording client in place of the render thread: the notes kept
// while a channel's instrument is read go out right after its program, in the order they came,
// and a cancel takes back what it names and nothing else.
#include "SoundFontLoader.h"
#include "SoundRenderer.h"
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

struct Recording : SoundFontLoader::Client {
    void soundFontLoaded(const FluidLibrary*, _fluid_synth_t* synth) override { loaded = synth; }
    void post(const SoundEvent& e) override {
        std::lock_guard lock(mutex);
        posted.push_back(e);
    }
    // Program changes as -1 - program, notes as their number, of one channel in order.
    std::vector<int> channel(int c) {
        std::lock_guard lock(mutex);
        std::vector<int> seen;
        for (const SoundEvent& e : posted)
            if (e.channel == c)
                seen.push_back(e.kind == SoundEvent::Kind::Program ? -1 - e.program : e.note);
        return seen;
    }
    _fluid_synth_t* loaded = nullptr;
    std::mutex mutex;
    std::vector<SoundEvent> posted;
};

SoundEvent note(int channel, int number, const void* owner, std::int64_t sample, bool atOnce) {
    SoundEvent e;
    e.channel = std::uint8_t(channel);
    e.note = std::uint8_t(number);
    e.velocity = 100;
    e.owner = owner;
    e.sample = sample;
    e.atOnce = atOnce;
    return e;
}

TEST(SoundFontLoader, NotesKeptForTheirInstrumentFollowItInOrderAndCancelTakesThemBack) {
    Recording client;
    std::atomic<int> gate{SoundRenderer::Free};
    SoundFontLoader loader({{}, 48000}, gate, client);
    loader.start();
    if (!loader.waitUntilReady(60000))
        GTEST_SKIP() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
    ASSERT_NE(client.loaded, nullptr);

    // While the render thread holds the gate the new instrument cannot be read, so every note
    // below is kept for it.
    gate.store(SoundRenderer::Renderer);
    loader.setProgram(0, 20);
    int a = 0, b = 0; // two owners
    EXPECT_TRUE(loader.holdForProgram(note(0, 60, &a, 100, false)));
    EXPECT_TRUE(loader.holdForProgram(note(0, 62, &b, 200, false)));
    EXPECT_TRUE(loader.holdForProgram(note(0, 64, &a, 300, false)));
    EXPECT_TRUE(loader.holdForProgram(note(0, 65, &a, 0, true)));
    // A percussion note asks for the kit nobody chose yet.
    EXPECT_TRUE(
        loader.holdForProgram(note(SoundFontLoader::PercussionChannel, 37, &a, 100, false)));
    // A channel whose instrument was never changed plays its default at once.
    EXPECT_FALSE(loader.holdForProgram(note(1, 60, &a, 100, false)));
    loader.takeBack(&a, 300);                       // a's placed notes from 300 on
    loader.takeBack(&b, SoundSchedule::Everything); // all of b's
    EXPECT_FALSE(loader.waitForInstruments(50));
    gate.store(SoundRenderer::Free);

    ASSERT_TRUE(loader.waitForInstruments(10000));
    EXPECT_EQ(client.channel(0), (std::vector<int>{-1 - 20, 60, 65}));
    EXPECT_EQ(client.channel(SoundFontLoader::PercussionChannel), (std::vector<int>{-1, 37}));
    EXPECT_TRUE(client.channel(1).empty());
    EXPECT_EQ(loader.dropped(), 0);
    loader.stop();
}

} // namespace
