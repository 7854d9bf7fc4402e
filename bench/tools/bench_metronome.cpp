// The metronome's real click timing, taken where each click enters the synthesizer: the click
// thread at 120 bpm against a precise Qt timer on the event loop (the usual way to click) at
// the same tempo, both running at once into one synthesizer that renders like a sound card.
// Prints, for each, the standard deviation and the worst deviation of the clicks from their
// beats (start + n × 500 ms) and of the intervals from 500 ms, the ratio of the median interval
// deviations, and the click thread's CPU time as a share of one core. Then a shorter run with the
// event loop kept busy, as by redrawing.
//   usage: bench_metronome [clicks]
#include "Catalogue.h"
#include "MetroTick.h"
#include "Synthesizer.h"
#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPeriodUs = 500'000.0;

double nowUs() {
    return std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count();
}

double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Stats {
    double sd, worst;
};

Stats stats(const std::vector<double>& deviations) {
    double mean = 0, worst = 0;
    for (double d : deviations)
        mean += d;
    mean /= double(deviations.size());
    double var = 0;
    for (double d : deviations) {
        var += (d - mean) * (d - mean);
        worst = std::max(worst, std::abs(d));
    }
    return {std::sqrt(var / double(deviations.size())), worst};
}

// The median of how far the intervals between clicks are from 500 ms, in microseconds.
double medianIntervalDeviation(const std::vector<double>& times) {
    std::vector<double> d;
    for (std::size_t i = 1; i < times.size(); ++i)
        d.push_back(std::abs(times[i] - times[i - 1] - kPeriodUs));
    std::sort(d.begin(), d.end());
    return d.empty() ? 0 : d[d.size() / 2];
}

void report(const char* name, const std::vector<double>& times) {
    std::vector<double> fromBeat, fromPeriod;
    for (std::size_t i = 0; i < times.size(); ++i) {
        fromBeat.push_back((times[i] - times[0]) - double(i) * kPeriodUs);
        if (i > 0)
            fromPeriod.push_back(times[i] - times[i - 1] - kPeriodUs);
    }
    const Stats b = stats(fromBeat), p = stats(fromPeriod);
    if (qEnvironmentVariableIsSet("BENCH_METRONOME_DETAIL"))
        for (std::size_t i = 0; i < fromBeat.size(); ++i)
            if (std::abs(fromBeat[i]) > 300)
                std::printf("    %s click %zu: %.3f ms from its beat\n", name, i,
                            fromBeat[i] / 1000);
    std::printf("  %-28s beats: sd %7.3f ms, worst %7.3f ms; intervals: sd %7.3f ms, worst "
                "%7.3f ms\n",
                name, b.sd / 1000, b.worst / 1000, p.sd / 1000, p.worst / 1000);
}

// One measurement: both clickers at once for that many clicks; with busyMs, the event loop
// also spends that long on other work every 70 ms, as a window redrawing would.
void measure(Synthesizer& synth, int clicks, int busyMs) {
    const auto click = Catalogue::click();
    std::mutex mutex;
    std::vector<double> ours, peer;
    double cpuFirst = 0, cpuLast = 0;
    Catalogue::setPercussionOutput([&](int note, int velocity) {
        const double t = nowUs();
        const double cpu = threadCpuUs();
        synth.noteOn(Synthesizer::PercussionChannel, note, velocity);
        std::lock_guard lock(mutex);
        if (int(ours.size()) >= clicks)
            return;
        if (ours.empty())
            cpuFirst = cpu;
        cpuLast = cpu;
        ours.push_back(t);
    });

    QTimer peerTimer;
    peerTimer.setTimerType(Qt::PreciseTimer);
    peerTimer.setInterval(int(kPeriodUs / 1000));
    QObject::connect(&peerTimer, &QTimer::timeout, [&] {
        peer.push_back(nowUs());
        synth.noteOn(Synthesizer::PercussionChannel, click->note(), click->velocity());
        if (int(peer.size()) == clicks)
            peerTimer.stop();
    });
    QTimer load;
    load.setInterval(70);
    QObject::connect(&load, &QTimer::timeout, [busyMs] {
        const auto until = Clock::now() + std::chrono::milliseconds(busyMs);
        while (Clock::now() < until) {
        }
    });

    std::printf("%d clicks each at 120 bpm (about %.0f s), event loop %s; timed at the "
                "synthesizer's input, not the sound (bench/sound times what is heard)\n",
                clicks, clicks * kPeriodUs / 1e6,
                busyMs ? qPrintable(QStringLiteral("busy %1 ms in every 70").arg(busyMs)) : "idle");
    MetroTick tick;
    tick.Run(120);
    peer.push_back(nowUs());
    synth.noteOn(Synthesizer::PercussionChannel, click->note(), click->velocity());
    peerTimer.start();
    if (busyMs)
        load.start();
    while (true) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::unique_lock lock(mutex);
        if (int(ours.size()) >= clicks && int(peer.size()) >= clicks)
            break;
    }
    tick.join();
    load.stop();
    Catalogue::setPercussionOutput(nullptr);

    report("click thread (ours)", ours);
    report("precise QTimer (peer)", peer);
    const double wall = ours.back() - ours.front();
    std::printf("  click thread CPU: %.3f ms over %.1f s = %.4f %% of one core (target < 1 %%)\n",
                (cpuLast - cpuFirst) / 1000, wall / 1e6, 100.0 * (cpuLast - cpuFirst) / wall);
    const double a = medianIntervalDeviation(ours), b = medianIntervalDeviation(peer);
    std::printf("  median interval deviation: ours %.3f ms, peer %.3f ms; ratio of medians, peer "
                "/ ours: %.1fx\n",
                a / 1000, b / 1000, a > 0 ? b / a : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int clicks = argc > 1 ? std::max(3, atoi(argv[1])) : 200;

    Synthesizer::Options options;
    options.output = Synthesizer::Output::Offline;
    Synthesizer synth(options);
    if (!synth.waitUntilReady(60000)) {
        std::printf("no SoundFont: clicks are still timed, but nothing is synthesised\n");
    }
    // Pulls audio like a 5 ms sound-card period, so that clicks meet a busy synthesizer.
    std::atomic<bool> rendering{true};
    std::thread renderer([&] {
        std::vector<float> left(240), right(240);
        auto next = Clock::now();
        while (rendering) {
            synth.render(left.data(), right.data(), 240);
            next += std::chrono::microseconds(5000);
            std::this_thread::sleep_until(next);
        }
    });

    measure(synth, clicks, 0);
    measure(synth, std::max(3, clicks / 5), 30);
    rendering = false;
    renderer.join();
    return 0;
}
