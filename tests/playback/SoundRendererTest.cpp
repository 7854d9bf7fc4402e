// The render thread's side of the synthesizer, driven offline against a recording stand-in for
// FluidSynth: at which frame each note is told, what a cancel ends, what a held gate defers,
// and what several producing threads with random Stops leave sounding.
#include "FluidLibrary.h"
#include "SoundRenderer.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Told {
    std::int64_t frame; // frames the stand-in had rendered when it was told
    int channel, note, velocity;
};

// The stand-in: counts the frames it renders and records what it is told.
struct Recorder {
    std::int64_t frames = 0;
    std::vector<Told> told;
    std::set<std::pair<int, int>> sounding;
    int programs = 0;
} rec;

int fakeNoteOn(fluid_synth_t*, int channel, int note, int velocity) {
    rec.told.push_back({rec.frames, channel, note, velocity});
    rec.sounding.insert({channel, note});
    return FLUID_OK;
}
int fakeNoteOff(fluid_synth_t*, int channel, int note) {
    rec.told.push_back({rec.frames, channel, note, 0});
    rec.sounding.erase({channel, note});
    return FLUID_OK;
}
int fakeProgram(fluid_synth_t*, int, int) {
    ++rec.programs;
    return FLUID_OK;
}
int fakeAllOff(fluid_synth_t*, int) {
    rec.sounding.clear();
    return FLUID_OK;
}
int fakeProcess(fluid_synth_t*, int len, int, float*[], int, float*[]) {
    rec.frames += len;
    return FLUID_OK;
}
int fakeVoices(fluid_synth_t*) {
    return int(rec.sounding.size());
}

FluidLibrary fakeLibrary() {
    FluidLibrary lib{};
    lib.synth_noteon = fakeNoteOn;
    lib.synth_noteoff = fakeNoteOff;
    lib.synth_program_change = fakeProgram;
    lib.synth_all_sounds_off = fakeAllOff;
    lib.synth_process = fakeProcess;
    lib.synth_get_active_voice_count = fakeVoices;
    return lib;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec = Recorder{};
        renderer.attach(&lib, reinterpret_cast<fluid_synth_t*>(&rec));
    }
    // Renders up to (not including) that sample in periods of the given length.
    void renderTo(std::int64_t until, int period = 417, std::int64_t nowUs = 0) {
        while (position < until) {
            const int n = int(std::min<std::int64_t>(period, until - position));
            renderer.render(left.data(), right.data(), n, position, nowUs);
            position += n;
        }
    }
    SoundEvent note(const void* owner, std::int64_t sample, int key, int velocity = 100) {
        SoundEvent e;
        e.owner = owner;
        e.sample = sample;
        e.note = std::uint8_t(key);
        e.velocity = std::uint8_t(velocity);
        return e;
    }
    SoundEvent cancel(const void* owner, std::int64_t from = INT64_MIN) {
        SoundEvent e;
        e.kind = SoundEvent::Kind::Cancel;
        e.owner = owner;
        e.sample = from;
        return e;
    }

    FluidLibrary lib = fakeLibrary();
    std::unique_ptr<SoundEventQueue> queue = std::make_unique<SoundEventQueue>();
    std::atomic<int> gate{SoundRenderer::Free};
    SoundRenderer renderer{*queue, gate};
    std::int64_t position = 0;
    std::vector<float> left = std::vector<float>(4096), right = std::vector<float>(4096);
};

TEST_F(RendererTest, APlacedNoteIsToldAtTheBlockNearestItsSample) {
    struct Case {
        std::int64_t sample, told;
    } cases[] = {
        {6400, 6400}, {6400 + 20, 6400}, {6400 + 31, 6400}, // up to half a block early
        {6400 + 32, 6464}, {6400 + 63, 6464},               // else at the next block
        {9999, 9984},
    };
    int owner = 0;
    for (const Case& c : cases)
        ASSERT_TRUE(queue->push(note(&owner, c.sample, 60 + int(&c - cases))));
    renderTo(12000);
    ASSERT_EQ(rec.told.size(), std::size(cases));
    for (const Case& c : cases)
        EXPECT_EQ(rec.told[std::size_t(&c - cases)].frame, c.told) << "sample " << c.sample;
}

TEST_F(RendererTest, ALateNoteAndANoteAtOnceAreToldAtTheNextPeriod) {
    int owner = 0;
    renderTo(5000);
    queue->push(note(&owner, 100, 60)); // its sample has long been rendered
    SoundEvent now = note(&owner, 0, 62);
    now.atOnce = true;
    queue->push(now);
    renderTo(6000);
    ASSERT_EQ(rec.told.size(), 2u);
    EXPECT_EQ(rec.told[0].frame, 5000);
    EXPECT_EQ(rec.told[1].frame, 5000);
}

TEST_F(RendererTest, ANoteAtOnceThatCameTooLateIsDropped) {
    int owner = 0;
    const std::int64_t nowUs = 10'000'000;
    SoundEvent fresh = note(&owner, nowUs - 1000, 60), stale = note(&owner, 0, 62),
               off = note(&owner, 0, 64, 0);
    for (SoundEvent* e : {&fresh, &stale, &off}) {
        e->atOnce = true;
        queue->push(*e);
    }
    stale.sample = off.sample = nowUs - SoundRenderer::StaleUs - 1;
    renderTo(1000, 417, nowUs);
    ASSERT_EQ(rec.told.size(), 2u) << "the fresh note and the note off";
    EXPECT_EQ(rec.told[0].note, 60);
    EXPECT_EQ(rec.told[1].velocity, 0);
    EXPECT_EQ(renderer.dropped(), 1);
}

TEST_F(RendererTest, ACancelTakesBackWhatIsPlacedAndEndsWhatTheOwnerSounds) {
    int mine = 0, other = 0;
    queue->push(note(&mine, 1000, 60));
    queue->push(note(&other, 1000, 64));
    queue->push(note(&mine, 20000, 67));
    renderTo(4000);
    EXPECT_EQ(rec.sounding.size(), 2u);
    // A Stop: the placed G never sounds, the sounding C ends at once, the other owner's E plays on.
    queue->push(cancel(&mine));
    renderTo(30000);
    EXPECT_EQ(rec.sounding, (std::set<std::pair<int, int>>{{0, 64}}));
    EXPECT_EQ(rec.told.back().frame, 4000);
    // From a later sample: what sounds then ends there.
    queue->push(note(&mine, 31000, 72));
    queue->push(cancel(&mine, 40000));
    queue->push(note(&mine, 45000, 74)); // placed after the cancel: it stays
    renderTo(50000);
    std::vector<std::pair<std::int64_t, int>> mineTold;
    for (const Told& t : rec.told)
        if (t.note == 72 || t.note == 74)
            mineTold.push_back({t.frame, t.velocity});
    EXPECT_EQ(mineTold, (std::vector<std::pair<std::int64_t, int>>{
                            {30976, 100}, {40000, 0}, {44992, 100}}));
}

TEST_F(RendererTest, WhileTheLoaderHoldsTheGateSoundGoesOnAndEventsWait) {
    int owner = 0;
    gate = SoundRenderer::Loader; // an instrument's samples are being read
    queue->push(note(&owner, 500, 60));
    SoundEvent program;
    program.kind = SoundEvent::Kind::Program;
    program.program = 40;
    queue->push(program);
    renderTo(8000);
    EXPECT_EQ(rec.frames, 8000) << "every frame rendered meanwhile";
    EXPECT_TRUE(rec.told.empty());
    EXPECT_EQ(rec.programs, 0);
    EXPECT_EQ(gate.load(), int(SoundRenderer::Loader)) << "the render thread never took it";
    gate = SoundRenderer::Free;
    renderTo(9000);
    EXPECT_EQ(rec.programs, 1);
    ASSERT_EQ(rec.told.size(), 1u);
    EXPECT_EQ(rec.told[0].frame, 8000);
    EXPECT_EQ(gate.load(), int(SoundRenderer::Free));
}

TEST_F(RendererTest, ARenderedSoundIsMixedInAtItsExactSample) {
    RenderedSound click;
    for (int i = 1; i <= 300; ++i) {
        click.left.push_back(float(i));
        click.right.push_back(-float(i));
    }
    std::vector<float> heard;
    int owner = 0;
    for (const std::int64_t at : {std::int64_t(1000), std::int64_t(1000 + 417 + 3)}) {
        SoundEvent e;
        e.kind = SoundEvent::Kind::Sound;
        e.owner = &owner;
        e.sample = at;
        e.sound = &click;
        queue->push(e);
    }
    while (position < 3000) {
        renderer.render(left.data(), right.data(), 417, position, 0);
        heard.insert(heard.end(), left.begin(), left.begin() + 417);
        position += 417;
    }
    for (const std::int64_t at : {std::int64_t(1000), std::int64_t(1420)}) {
        EXPECT_EQ(heard[std::size_t(at - 1)], 0.0f) << at;
        EXPECT_EQ(heard[std::size_t(at)], 1.0f) << at;
        EXPECT_EQ(heard[std::size_t(at + 299)], 300.0f) << at;
        EXPECT_EQ(heard[std::size_t(at + 300)], 0.0f) << at;
    }
    EXPECT_FALSE(renderer.audible());
}

// Several windows and a metronome at once, each stopping at random moments while the render
// thread renders: every note each of them placed and did not take back is told exactly once,
// at its block, and after the last Stops nothing sounds.
TEST_F(RendererTest, ProducersWithRandomStopsLeaveNothingSoundingAndLoseNoNote) {
    constexpr int Producers = 4, Stops = 250; // a thousand Stops in all
    struct Placed {
        std::int64_t sample;
        int note;
    };
    std::vector<std::vector<Placed>> kept(Producers);
    std::atomic<std::int64_t> rendered{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < Producers; ++p) {
        threads.emplace_back([&, p] {
            std::mt19937 random(unsigned(p + 7));
            const void* owner = &kept[std::size_t(p)];
            std::vector<Placed> placed;
            for (int stop = 0; stop < Stops; ++stop) {
                const int count = 1 + int(random() % 6);
                for (int i = 0; i < count; ++i) {
                    // Ahead of what is rendered, as a placing thread does.
                    const std::int64_t sample =
                        rendered.load() + 500 + std::int64_t(random() % 2500);
                    const int key = 36 + p * 12 + int(random() % 12);
                    SoundEvent e = note(owner, sample, key);
                    e.channel = std::uint8_t(p);
                    while (!queue->push(e))
                        std::this_thread::yield();
                    placed.push_back({sample, key});
                }
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
                // The Stop: what was placed and is not yet told goes; the thread cannot know
                // which those are, so it keeps the list and the renderer's record decides.
                while (!queue->push(cancel(owner)))
                    std::this_thread::yield();
                kept[std::size_t(p)].insert(kept[std::size_t(p)].end(), placed.begin(),
                                            placed.end());
                placed.clear();
            }
            done.fetch_add(1);
        });
    }
    while (done.load() < Producers || queue->size() > 0) {
        renderTo(position + 417);
        rendered.store(position);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    renderTo(position + 10000);
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(rec.sounding.empty()) << rec.sounding.size() << " notes still sounding";
    // Each note on told was placed (on its channel, at the block of a sample it was placed at,
    // or after it where the placing thread itself came too late) and no placement was told twice.
    std::map<std::pair<int, int>, std::multiset<std::int64_t>> blocks; // channel, note
    for (int p = 0; p < Producers; ++p)
        for (const Placed& pl : kept[std::size_t(p)])
            blocks[{p, pl.note}].insert((pl.sample + 32) / 64 * 64);
    int on = 0;
    for (const Told& t : rec.told) {
        if (t.velocity == 0)
            continue;
        ++on;
        auto& at = blocks[{t.channel, t.note}];
        auto it = at.find(t.frame);
        if (it == at.end()) // late: the first block placed before this frame
            it = std::find_if(at.begin(), at.end(),
                              [&](std::int64_t block) { return block < t.frame; });
        ASSERT_NE(it, at.end()) << "a note told at a frame it was never placed for";
        at.erase(it);
    }
    EXPECT_GT(on, 100) << "most notes were placed well ahead of their Stop";
    EXPECT_EQ(renderer.dropped(), 0);
}

} // namespace
