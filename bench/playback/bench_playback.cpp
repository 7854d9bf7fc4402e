// Playback costs against FluidSynth driven directly, in one run:
//  1. from playChord being called until the synthesizer has every note of the chord on;
//  2. rendering one audio period with 10 notes sounding, as a fraction of the period's time;
// and the SoundFont's loading time and the output latency the audio device is configured for.
#include "Synthesizer.h"
#include "VirtualClock.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fluidsynth.h>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both figures are in microseconds.
struct Stats {
    double median, p99;
};

// Runs both callbacks in turn, but stops the clock before after(), so checking and clean-up cost
// nothing in the figures. The results are read from the sorted times by index: 1000 runs give
// us[500] as the median and us[990] as p99, 4000 runs us[2000] and us[3960]. runs must be at least
// 1, because an element is read without a check for an empty list.
Stats measure(int runs, const std::function<void()>& timed, const std::function<void()>& after) {
    std::vector<double> us;
    us.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        timed();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        after();
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

// FluidSynth with the same SoundFont and rate, no layer of ours in between.
struct RawFluid {
    fluid_settings_t* settings;
    fluid_synth_t* synth;
    RawFluid(const QString& soundFont, int rate) {
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", rate);
        synth = new_fluid_synth(settings);
        // The last argument resets the channels' presets, so that channel 0 plays from the font
        // just loaded.
        fluid_synth_sfload(synth, soundFont.toLocal8Bit().constData(), 1);
    }
    ~RawFluid() {
        // The synth goes first because it still refers to the settings it was created with.
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The same 110 is passed to the raw fluid_synth_noteon calls below, so both sides are set to
    // one velocity.
    ovPrefsLayer::setPrefInteger("velocity", 110);

    Synthesizer::Options options;
    // The benchmark pulls the audio itself through render(), which puts the rendering inside its
    // own timing.
    options.output = Synthesizer::Output::Offline;
    const auto loadStart = Clock::now();
    auto synth = std::make_shared<Synthesizer>(options);
    // Waits up to a minute. Having no SoundFont counts as nothing to measure rather than as a
    // failure, hence exit status 0.
    if (!synth->waitUntilReady(60000)) {
        std::printf("no General MIDI SoundFont installed; nothing to measure\n");
        return 0;
    }
    const double loadMs =
        std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    // Has to follow the wait above: the raw synth loads the path that ours settled on, so that
    // both play the same samples at the same rate.
    RawFluid raw(synth->soundFontPath(), options.sampleRate);

    const int period = 512; // frames a period, as a sound server typically asks for them
    std::vector<float> left(period), right(period);
    // Released notes fade only as audio is rendered, so periods are rendered and thrown away until
    // no voice is left; otherwise the next run would start on top of the last chord's tails. The
    // limit of 2000 periods, 1,024,000 frames, keeps a voice that won't end from hanging the
    // benchmark.
    auto drain = [&](const std::function<void(float*, float*)>& renderPeriod,
                     const std::function<int()>& voices) {
        for (int i = 0; i < 2000 && voices() > 0; ++i)
            renderPeriod(left.data(), right.data());
    };
    auto renderOurs = [&](float* l, float* r) { synth->render(l, r, period); };
    auto renderRaw = [&](float* l, float* r) {
        // Offset 0 and increment 1 for both channels: left and right are separate buffers, not
        // interleaved.
        fluid_synth_write_float(raw.synth, period, l, 0, 1, r, 0, 1);
    };
    auto oursVoices = [&] { return synth->activeVoiceCount(); };
    auto rawVoices = [&] { return fluid_synth_get_active_voice_count(raw.synth); };

    // 1. A four-tone chord to every note on.
    VirtualClock clock;
    // The player holds a pointer to clock, which is declared first and so is destroyed after it.
    ovNotePlayer player(synth, &clock);
    const auto chord = std::make_shared<ovChord>(1, "Major 7", 0, 4);
    int notesMissing = 0;
    const Stats ours = measure(
        1000, [&] { player.playChord(chord, 0); },
        [&] {
            // Adds 1 for a run with fewer than four voices on once playChord has returned. It must
            // come before silence(), and one such run is enough to put the warning in the printed
            // line.
            notesMissing += synth->activeVoiceCount() < 4;
            player.silence();
            drain(renderOurs, oursVoices);
        });
    const Stats peer = measure(
        1000,
        [&] {
            // Takes the tones from the same chord object and turns keys into MIDI note numbers by
            // adding 47: key 1 becomes note 48, key 13 becomes 60.
            for (const ovNotePtr& tone : chord->getNotesArray())
                fluid_synth_noteon(raw.synth, 0, tone->getKey() + 47, 110);
        },
        [&] {
            fluid_synth_all_notes_off(raw.synth, 0);
            drain(renderRaw, rawVoices);
        });
    std::printf("playChord (4 tones) to every note on: median %.2f us, p99 %.2f us;"
                " FluidSynth noteon x4: median %.2f us, p99 %.2f us; ratio of medians %.2f%s\n",
                ours.median, ours.p99, peer.median, peer.p99, ours.median / peer.median,
                notesMissing ? " (SOME NOTES MISSING)" : "");

    // 2. Rendering one period with 10 notes held (strings, so nothing decays meanwhile).
    const double periodUs = 1e6 * period / options.sampleRate;
    // FluidSynth counts programs from 0, so its 48 is the General MIDI program listed as 49, the
    // number given to our player.
    player.setInstrument(49);
    fluid_synth_program_change(raw.synth, 0, 48);
    const int tenNotes[] = {48, 52, 55, 59, 62, 64, 67, 71, 74, 76};
    for (int note : tenNotes) {
        player.PlayNote(note, 110);
        fluid_synth_noteon(raw.synth, 0, note, 110);
    }
    // Both synths advance by the same 40 periods, 20,480 frames, so they are timed at the same
    // point of the held notes.
    for (int i = 0; i < 40; ++i) { // past the attack
        renderOurs(left.data(), right.data());
        renderRaw(left.data(), right.data());
    }
    const int voices = synth->activeVoiceCount();
    // No clean-up between runs: the notes stay held, and successive calls render successive
    // periods of the same sound.
    const Stats oursRender = measure(
        4000, [&] { renderOurs(left.data(), right.data()); }, [] {});
    const Stats rawRender = measure(
        4000, [&] { renderRaw(left.data(), right.data()); }, [] {});
    std::printf("render one period (%d frames, %.2f ms) at 10 notes (%d voices): median %.1f us ="
                " %.2f%% of the period, p99 %.2f%%; FluidSynth directly median %.1f us; ratio of"
                " medians %.2f\n",
                period, periodUs / 1000, voices, oursRender.median,
                100 * oursRender.median / periodUs, 100 * oursRender.p99 / periodUs,
                rawRender.median, oursRender.median / rawRender.median);

    std::printf("SoundFont %s ready after %.0f ms (off the start-up path)\n",
                qPrintable(synth->soundFontPath()), loadMs);

    // 3. The audio device as the program opens it.
    std::fflush(stdout);
    // Built with the default options instead of the offline ones above. The wait's result isn't
    // needed, since an empty driver name tells below that no device was opened.
    Synthesizer device;
    device.waitUntilReady(60000);
    if (device.audioDriver().isEmpty())
        std::printf("audio device: none opened here (asked for a %.1f ms buffer at %d Hz)\n",
                    device.options().bufferMs, device.options().sampleRate);
    else
        std::printf("audio device: %s, granted output latency %.1f ms\n",
                    qPrintable(device.audioDriver()), device.outputLatencyMs());
    return 0;
}
