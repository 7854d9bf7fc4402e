// The start as a user meets it: from exec until the chord browser's window first shows its
// content on the X server, seen from outside through the server's damage reports. The program
// itself starts as on any day after the first (its preference file says the first run is done),
// in fresh config and runtime folders, on the session bus it is run under; beside it, minimal Qt
// widgets programs showing one window of the browser's size are started the same way. The
// programs take turns; the medians and the ratio of the medians are printed.
//
//   bench_browser_start [runs]   (on an X server and a session bus of its own: see run.sh)
// With BENCH_START_DETAIL set, every run's paints are listed on stderr in ms from exec: "="
// marks a paint that showed the settled picture, "?" one whose picture a later paint overtook.
#include "DamageWatch.h"
#include "StartTiming.h"
#include "ovPrefKeys.h"
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Chord Browser";
// The window has settled once this long has passed without a new paint.
constexpr long long kSettleNs = 600'000'000;
constexpr long long kGiveUpNs = 30'000'000'000;

using benchTiming::median;
using benchTiming::nowNs;

// Fresh folders for one run: a config folder (with a preference file for the program) and a
// private runtime folder, removed when the run is over.
class Folders {
public:
    Folders() {
        char pattern[] = "/tmp/orvella-start-XXXXXX";
        if (mkdtemp(pattern))
            root = pattern;
        fs::create_directories(root / "config");
        fs::create_directories(root / "runtime");
        chmod((root / "runtime").c_str(), 0700);
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void writePrefs(const std::string& text) const {
        std::ofstream(root / "config" / "org.orvella.Orvella.plist") << text;
    }
    fs::path root;
};

// The program's preference file on any start after the first: the first-run window is done.
std::string laterStartPrefs() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                       "<dict>\n\t<key>") +
           ovPrefKeys::firstRun + "</key>\n\t<false/>\n</dict>\n</plist>\n";
}

// The environment of every started program: this one's, with the run's folders and, where the
// machine has no sound device, ALSA's null device, so that the program opens a real output.
std::vector<std::string> environment(const Folders& folders, const std::string& alsaConfig) {
    std::vector<std::string> env;
    const std::vector<std::pair<std::string, std::string>> set = {
        {"XDG_CONFIG_HOME", (folders.root / "config").string()},
        {"XDG_RUNTIME_DIR", (folders.root / "runtime").string()},
        {"ALSA_CONFIG_PATH", alsaConfig},
        {"PULSE_SERVER", "unix:/nonexistent"},
        {"QT_QPA_PLATFORM", "xcb"},
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; }))
            env.push_back(entry);
    }
    for (const auto& [name, value] : set)
        env.push_back(name + "=" + value);
    return env;
}

struct Program {
    const char* name;
    std::string path;
    bool isOrvella;
};

struct Start {
    bool ok = false;
    double firstPaintMs = 0; // the browser window's first damage report
    double contentMs = 0;    // the first report after which it shows what it settles on
    int paintsBeforeContent = 0;
    std::string failure;
};

// The X side: every top-level window made is watched for damage; the chord browser's window
// is known by its title.
class Watcher : public DamageWatch {
public:
    Start run(const Program& program, const std::string& alsaConfig) {
        Folders folders;
        if (program.isOrvella)
            folders.writePrefs(laterStartPrefs());
        const std::vector<std::string> env = environment(folders, alsaConfig);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

        target = 0;
        shots.clear();
        Start start;
        pid_t pid = 0;
        const long long t0 = nowNs();
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            start.failure = "cannot start " + program.path;
            return start;
        }
        posix_spawn_file_actions_destroy(&actions);

        long long lastPaint = 0;
        while (true) {
            const long long now = nowNs();
            if (target && now - lastPaint > kSettleNs)
                break;
            if (now - t0 > kGiveUpNs) {
                start.failure = "no painted window titled \"Chord Browser\" within 30 s";
                break;
            }
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                start.failure = "the program ended before its window settled";
                break;
            }
            xcb_generic_event_t* e = nextEvent(20);
            if (!e)
                continue;
            const long long at = nowNs();
            if (handle(e)) {
                shoot(at);
                lastPaint = at;
            }
            free(e);
        }
        if (start.failure.empty()) {
            const unsigned long long settled = picture(target);
            auto content = std::find_if(shots.begin(), shots.end(),
                                        [&](const Shot& s) { return s.hash == settled; });
            start.ok = content != shots.end() && settled != 0;
            if (!start.ok)
                start.failure = "no paint showed what the window settled on";
            else {
                start.firstPaintMs = (shots.front().at - t0) / 1e6;
                start.contentMs = (content->at - t0) / 1e6;
                start.paintsBeforeContent = int(content - shots.begin());
            }
            if (std::getenv("BENCH_START_DETAIL")) {
                std::fprintf(stderr, "%s:", program.name);
                for (const Shot& s : shots) {
                    const char* mark = s.hash == settled ? "=" : s.hash == 0 ? "?" : "";
                    std::fprintf(stderr, " %.1f%s", (s.at - t0) / 1e6, mark);
                }
                std::fprintf(stderr, "\n");
            }
        }
        if (pid)
            stop(pid);
        return start;
    }

private:
    struct Shot {
        long long at;
        unsigned long long hash; // 0: not known
    };

    xcb_generic_event_t* nextEvent(int timeoutMs) {
        if (!pending.empty()) {
            xcb_generic_event_t* e = pending.front();
            pending.pop_front();
            return e;
        }
        if (xcb_generic_event_t* e = xcb_poll_for_event(c))
            return e;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, timeoutMs);
        return xcb_poll_for_event(c);
    }

    // Starts watching new top-level windows; true for a damage report of the browser's window.
    bool handle(xcb_generic_event_t* e) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (created->parent == root)
                watch(created->window);
            return false;
        }
        if (type != damageNotify)
            return false;
        const auto* report = reinterpret_cast<xcb_damage_notify_event_t*>(e);
        // Reported again at the next paint, not for every rectangle of this one.
        xcb_damage_subtract(c, report->damage, XCB_NONE, XCB_NONE);
        xcb_flush(c);
        if (!target && title(report->drawable) == kTitle)
            target = report->drawable;
        return report->drawable == target;
    }

    // Takes the picture that a paint of the browser's window left.
    void shoot(long long at) {
        const unsigned long long hash = picture(target);
        // A later paint reported before the picture was taken may be in it: that paint's own
        // picture stands for it, and this one is not known.
        bool later = false;
        while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == damageNotify &&
                reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable == target)
                later = true;
            pending.push_back(e);
        }
        shots.push_back({at, later ? 0 : hash});
    }

    std::string title(xcb_window_t w) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        std::string name;
        if (r) {
            name.assign(static_cast<const char*>(xcb_get_property_value(r)),
                        std::size_t(xcb_get_property_value_length(r)));
            free(r);
        }
        return name;
    }

    // A hash of the window's pixels; 0 when they cannot be read.
    unsigned long long picture(xcb_window_t w) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g)
            return 0;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u),
            nullptr);
        free(g);
        if (!image)
            return 0;
        const uint8_t* data = xcb_get_image_data(image);
        unsigned long long hash = 1469598103934665603ULL;
        for (int i = 0, n = xcb_get_image_data_length(image); i < n; ++i)
            hash = (hash ^ data[i]) * 1099511628211ULL;
        free(image);
        return hash ? hash : 1;
    }

    // Asks the program to quit as a session's end would, and waits; the next run must be able
    // to claim the program's name on the bus.
    void stop(pid_t pid) {
        kill(pid, SIGTERM);
        const long long asked = nowNs();
        int status;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (nowNs() - asked > 10'000'000'000LL)
                kill(pid, SIGKILL);
            if (xcb_generic_event_t* e = nextEvent(10)) {
                handle(e);
                free(e);
            }
        }
        for (xcb_generic_event_t* e : pending)
            free(e);
        pending.clear();
    }

    xcb_window_t target = 0;
    std::vector<Shot> shots;
    std::deque<xcb_generic_event_t*> pending;
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    Watcher watcher;
    if (!watcher.usable) {
        std::fprintf(stderr, "bench_browser_start needs an X server with the DAMAGE extension "
                             "(run bench/browser/run.sh)\n");
        return 2;
    }
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "bench_browser_start needs a session bus of its own (run "
                             "bench/browser/run.sh)\n");
        return 2;
    }
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    const std::vector<Program> programs = {
        {"minimal Qt widgets program", (here / "bench_browser_peer").string(), false},
        {"the same, linked with the synthesizer library",
         (here / "bench_browser_peer_synth").string(), false},
        {"orvella, a normal start", ORVELLA_PROGRAM, true},
    };
    Folders scratch;
    const std::string alsaConfig = (scratch.root / "asound.conf").string();
    std::ofstream(alsaConfig) << "pcm.!default { type null }\n";

    // One run of each first, not counted: it warms the file cache for all alike.
    for (const Program& p : programs) {
        const Start s = watcher.run(p, alsaConfig);
        if (!s.ok) {
            std::fprintf(stderr, "%s: %s\n", p.name, s.failure.c_str());
            return 1;
        }
    }
    std::map<const Program*, std::vector<double>> firstPaint, content;
    std::vector<int> earlyPaints;
    int failed = 0;
    for (int i = 0; i < runs; ++i)
        for (const Program& p : programs) {
            const Start s = watcher.run(p, alsaConfig);
            if (!s.ok) {
                std::fprintf(stderr, "%s: %s\n", p.name, s.failure.c_str());
                ++failed;
                continue;
            }
            firstPaint[&p].push_back(s.firstPaintMs);
            content[&p].push_back(s.contentMs);
            if (p.isOrvella)
                earlyPaints.push_back(s.paintsBeforeContent);
        }
    const double minimal = median(content[&programs[0]]);
    const double minimalSynth = median(content[&programs[1]]);
    const double orvella = median(content[&programs[2]]);
    std::printf("exec to the chord browser's window first painted with its content, seen from "
                "outside by the X server's damage reports: medians of %d runs taken in turn%s\n",
                runs, failed ? " (some runs failed: see above)" : "");
    for (const Program& p : programs) {
        const std::vector<double>& v = content[&p];
        std::printf("  %-48s %7.1f ms  (runs %.1f to %.1f ms; median first paint %.1f ms)\n",
                    p.name, median(v), v.empty() ? 0 : *std::min_element(v.begin(), v.end()),
                    v.empty() ? 0 : *std::max_element(v.begin(), v.end()), median(firstPaint[&p]));
    }
    std::printf("  orvella's paints before the one with its content: %d in the median run\n",
                earlyPaints.empty() ? 0 : int(median({earlyPaints.begin(), earlyPaints.end()})));
    std::printf("  ratio of medians, orvella / minimal Qt program: %.2f (at most 1.50 asked); "
                "against the peer linked with the synthesizer library: %.2f\n",
                minimal > 0 ? orvella / minimal : 0.0,
                minimalSynth > 0 ? orvella / minimalSynth : 0.0);
    return failed ? 1 : 0;
}
