// The start of the program while its update server sends release notes that no line breaker can
// break up, beside the same start with ordinary release notes, the cases taking turns in one run.
// Timed from exec until the update reminder first paints on the X server (seen from outside,
// through the server's damage reports), and until the program answers a bus call made at that
// moment; the medians and the ratios of the medians to the ordinary notes' are printed.
//
//   bench_update_notes [runs] [program]   (on an X server and a session bus of its own: run.sh)
// program: another build of the program to time (default: this tree's).
#include "DamageWatch.h"
#include "StartTiming.h"
#include "StoredProgressions.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The reminder's window is known by its size: no window manager frames it.
constexpr int kReminderWidth = 393;
constexpr int kReminderHeight = 295;
// The build before this benchmark kept its reminder from the screen for most of a minute.
constexpr long long kGiveUpNs = 120'000'000'000LL;
constexpr int kAnswerTimeoutMs = 120000;

using benchTiming::median;
using benchTiming::nowNs;

// A version document naming a version far ahead of any build, with these release notes.
QByteArray versionAnswer(const QByteArray& notes) {
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                            "<dict><key>productVersion</key><string>99.0</string>"
                            "<key>productReleaseNotes</key><string>" +
                            notes + "</string></dict></plist>\n";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The update server, on the loopback address, on a thread of its own so that it serves while
// the benchmark waits for the X server and the bus: every request gets the answer of the moment.
class UpdateServer {
public:
    UpdateServer() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
        serving = std::thread([this] { serve(); });
    }
    ~UpdateServer() {
        ::shutdown(listener, SHUT_RDWR);
        if (serving.joinable())
            serving.join();
        ::close(listener);
    }
    bool isValid() const { return port != 0; }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/update/orvella.plist").arg(port);
    }
    void setAnswer(QByteArray bytes) {
        std::lock_guard<std::mutex> hold(lock);
        answer = std::move(bytes);
    }

private:
    void serve() {
        for (int client; (client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            QByteArray request;
            char buffer[4096];
            for (ssize_t n = 1; !request.contains("\r\n\r\n") && n > 0;)
                if ((n = ::read(client, buffer, sizeof buffer)) > 0)
                    request.append(buffer, n);
            QByteArray bytes;
            {
                std::lock_guard<std::mutex> hold(lock);
                bytes = answer;
            }
            bool open = request.contains("\r\n\r\n");
            for (qsizetype sent = 0; open && sent < bytes.size();) {
                const ssize_t n = ::send(client, bytes.constData() + sent,
                                         size_t(bytes.size() - sent), MSG_NOSIGNAL);
                open = n > 0;
                sent += open ? n : 0;
            }
            ::close(client);
        }
    }

    int listener = -1;
    quint16 port = 0;
    std::mutex lock;
    QByteArray answer;
    std::thread serving;
};

// The X side: every top-level window is watched for damage, and known by its size.
class Watcher : public DamageWatch {
public:
    // Waits for the first paint of a window of the reminder's size; its time, or 0 when the
    // program ended or nothing came in time.
    long long reminderPainted(const QProcess& program, long long since) {
        sizes.clear();
        while (nowNs() - since < kGiveUpNs && program.state() == QProcess::Running) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (!e) {
                ::usleep(1000);
                continue;
            }
            const long long at = nowNs();
            const bool reminder = isReminderPaint(e);
            free(e);
            if (reminder)
                return at;
        }
        return 0;
    }

private:
    bool isReminderPaint(xcb_generic_event_t* e) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (created->parent != root)
                return false;
            sizes[created->window] = {created->width, created->height};
            watch(created->window);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            if (sizes.count(configured->window))
                sizes[configured->window] = {configured->width, configured->height};
        } else if (type == damageNotify) {
            const auto* report = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            const auto size = sizes.find(report->drawable);
            return size != sizes.end() && size->second.first == kReminderWidth &&
                   size->second.second == kReminderHeight;
        }
        return false;
    }

    std::map<xcb_window_t, std::pair<int, int>> sizes;
};

struct Case {
    const char* name;
    QByteArray notes;
};

struct Start {
    double shownMs = 0;    // exec to the reminder's first paint
    double answeredMs = 0; // exec to the answer of a bus call made then
    QString failure;
};

// The program's environment: fresh folders (a preference file past the first run), the update
// server's address and, where the machine has no sound device, ALSA's null device, so that the
// program opens a real output and shows no message about it.
QProcessEnvironment environment(const QTemporaryDir& folder, const QString& alsaConfig,
                                const QString& updateUrl) {
    QDir().mkpath(folder.filePath("config"));
    QDir().mkpath(folder.filePath("runtime"));
    QFile::setPermissions(folder.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile prefs(folder.filePath("config/org.orvella.Orvella.plist"));
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write(benchData::prefsWithProgressions(0));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
    env.insert("ALSA_CONFIG_PATH", alsaConfig);
    env.insert("PULSE_SERVER", "unix:/nonexistent");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ORVELLA_UPDATE_URL", updateUrl);
    return env;
}

bool answers() {
    const QString service = QStringLiteral("org.orvella.Orvella");
    QDBusMessage m = QDBusMessage::createMethodCall(service, QStringLiteral("/org/orvella/Orvella"),
                                                    service, QStringLiteral("ShowChord"));
    m << QStringLiteral("C") << QStringLiteral("Major");
    return QDBusConnection::sessionBus().call(m, QDBus::Block, kAnswerTimeoutMs).type() ==
           QDBusMessage::ReplyMessage;
}

Start run(const QString& program, Watcher& watcher, const QString& alsaConfig,
          const QString& updateUrl) {
    QTemporaryDir folder;
    QProcess process;
    process.setProcessEnvironment(environment(folder, alsaConfig, updateUrl));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Start start;
    const long long t0 = nowNs();
    process.start(program, {});
    if (!process.waitForStarted(10000)) {
        start.failure = QStringLiteral("cannot start ") + program;
        return start;
    }
    const long long shown = watcher.reminderPainted(process, t0);
    if (!shown)
        start.failure = QStringLiteral("no update reminder painted");
    else if (!answers())
        start.failure = QStringLiteral("no answer on the bus");
    else {
        start.answeredMs = (nowNs() - t0) / 1e6;
        start.shownMs = (shown - t0) / 1e6;
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return start;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const QString program =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ORVELLA_PROGRAM);
    Watcher watcher;
    if (!watcher.usable) {
        std::fprintf(stderr, "bench_update_notes needs an X server with the DAMAGE extension "
                             "(run bench/update/run.sh)\n");
        return 2;
    }
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "bench_update_notes needs a session bus of its own (run "
                             "bench/update/run.sh)\n");
        return 2;
    }
    UpdateServer server;
    if (!server.isValid()) {
        std::fprintf(stderr, "bench_update_notes: no port on the loopback address\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString alsaConfig = scratch.filePath("asound.conf");
    {
        QFile alsa(alsaConfig);
        if (alsa.open(QIODevice::WriteOnly))
            alsa.write("pcm.!default { type null }\n");
    }
    const Case cases[] = {
        {"ordinary release notes (the peer)",
         "Orvella 99.0\n\n- The metronome keeps its beat while other programs are busy.\n"
         "- Progressions print with their chord names beside the notes.\n"
         "- The reverse lookup finds slash chords.\n- Fixes &amp; smaller improvements.\n"},
        {"a million letters without a space", QByteArray(1000000, 'x')},
        {"a letter under 450,000 combining accents", "a" + QByteArray("\xcc\x81").repeated(450000)},
    };

    // One run of each first, not counted: it warms the file cache for all alike.
    for (const Case& c : cases) {
        server.setAnswer(versionAnswer(c.notes));
        const Start s = run(program, watcher, alsaConfig, server.url());
        if (!s.failure.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(s.failure));
            return 1;
        }
    }
    std::map<const Case*, std::vector<double>> shown, answered;
    int failed = 0;
    for (int i = 0; i < runs; ++i)
        for (const Case& c : cases) {
            server.setAnswer(versionAnswer(c.notes));
            const Start s = run(program, watcher, alsaConfig, server.url());
            if (!s.failure.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(s.failure));
                ++failed;
                continue;
            }
            shown[&c].push_back(s.shownMs);
            answered[&c].push_back(s.answeredMs);
        }
    const Case* peer = &cases[0];
    std::printf("exec to the update reminder's first paint, and to the answer of a bus call made "
                "then: medians of %d runs taken in turn%s\n",
                runs, failed ? " (some runs failed: see above)" : "");
    for (const Case& c : cases) {
        const std::vector<double>& v = answered[&c];
        std::printf("  %-42s painted %7.1f ms, answered %7.1f ms  (answers %.1f to %.1f ms)\n",
                    c.name, median(shown[&c]), median(v),
                    v.empty() ? 0 : *std::min_element(v.begin(), v.end()),
                    v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    }
    const double base = median(answered[peer]);
    for (const Case& c : cases)
        if (&c != peer)
            std::printf("  %s: answered at %.0f ms (at most 1000 ms asked), ratio of medians to "
                        "the ordinary notes' %.2f\n",
                        c.name, median(answered[&c]), base > 0 ? median(answered[&c]) / base : 0.0);
    return failed ? 1 : 0;
}
