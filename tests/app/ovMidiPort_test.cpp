#include "ovMidiPort.h"
#include "ovPrefsLayer.h"
#include "platform/MessageHook.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

TEST(MidiPacketRule, OnlyAFirstNoteOnWithVelocityPasses) {
    struct Case {
        const char* name;
        QByteArray packet;
        bool passes;
        int note, velocity;
    } cases[] = {
        {"note on channel 1", bytes({0x90, 60, 100}), true, 60, 100},
        {"note on channel 16, lowest velocity", bytes({0x9F, 60, 1}), true, 60, 1},
        {"velocity 0 is a release", bytes({0x90, 60, 0}), false, 0, 0},
        {"note off", bytes({0x80, 60, 64}), false, 0, 0},
        {"controller", bytes({0xB0, 7, 100}), false, 0, 0},
        {"two note ons: the first counts", bytes({0x90, 62, 90, 0x90, 64, 80}), true, 62, 90},
        {"note off then note on: ignored", bytes({0x80, 60, 0, 0x90, 64, 80}), false, 0, 0},
        {"running status data alone", bytes({60, 100}), false, 0, 0},
        {"short note on", bytes({0x90, 60}), false, 0, 0},
        {"status only", bytes({0x95}), false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
        {"damaged data byte", bytes({0x90, 200, 100}), false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto n = noteOnOfPacket(c.packet);
        ASSERT_EQ(n.has_value(), c.passes) << c.name;
        if (n) {
            EXPECT_EQ(n->note, c.note) << c.name;
            EXPECT_EQ(n->velocity, c.velocity) << c.name;
        }
    }
}

TEST(MidiPort, EveryPassingPacketOfAListGoesOnInOrder) {
    std::vector<std::pair<int, int>> got;
    ovMidiPort port([&](int n, int v) { got.emplace_back(n, v); });
    port.Event_Read({bytes({0x90, 60, 100}), bytes({0x80, 61, 0}), bytes({0x91, 64, 90}),
                     bytes({0x90}), bytes({0x92, 67, 80})});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{60, 100}, {64, 90}, {67, 80}}));
}

// A stand-in for the sequencer that records what the client asks of it.
struct FakeBackend : MidiBackend {
    struct Log {
        std::vector<std::string> calls;
        int initError = 0;
        bool portFails = false;
        ovMidiPort* port = nullptr;
    };
    explicit FakeBackend(Log& l) : log(l) {}
    ~FakeBackend() override { log.calls.push_back("destroy"); }
    int init(const QString& name) override {
        log.calls.push_back("init " + name.toStdString());
        return log.initError;
    }
    int createInputPort(const QString& name, ovMidiPort* p) override {
        log.calls.push_back("port " + name.toStdString());
        log.port = p;
        made = !log.portFails;
        return made ? 0 : -19;
    }
    bool hasPort() const override { return made; }
    int connectAllSources() override {
        log.calls.push_back("connect");
        return 0;
    }
    void close() override { log.calls.push_back("close"); }
    Log& log;
    bool made = false;
};

class MidiInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
    }
    void TearDown() override { platform::setMessageBoxHandler(previous); }
    MidiInput makeInput() {
        return MidiInput([this](int n, int v) { notes.emplace_back(n, v); },
                         [this] { return std::make_unique<FakeBackend>(log); });
    }
    FakeBackend::Log log;
    QStringList messages;
    std::vector<std::pair<int, int>> notes;
    platform::MessageBoxHandler previous;
};

TEST_F(MidiInputTest, OpensNamedClientAndPortAndConnectsSources) {
    MidiInput input = makeInput();
    input.openMidiClient();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"init MidiTest", "port Testport", "connect"}));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_NE(log.port, nullptr);
    log.port->Event_Read({bytes({0x90, 60, 100})});
    EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{60, 100}}));
}

TEST_F(MidiInputTest, ErrorsAreShownAndTheLaterStepsStillRun) {
    log.initError = -2;
    log.portFails = true;
    MidiInput input = makeInput();
    input.openMidiClient();
    EXPECT_EQ(messages, (QStringList{"Midi initialization failed: -2",
                                     QStringLiteral("There was a MIDI error: \r-19")}));
    EXPECT_EQ(log.calls.back(), "connect");
}

TEST_F(MidiInputTest, ReopeningClosesTheOldClientFirst) {
    MidiInput input = makeInput();
    input.openMidiClient();
    log.calls.clear();
    input.openMidiClient();
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], "close");
    EXPECT_EQ(log.calls[1], "destroy");
    EXPECT_EQ(log.calls[2], "init MidiTest");
}

TEST_F(MidiInputTest, SetUpFollowsThePreference) {
    MidiInput input = makeInput();
    ovPrefsLayer::setPrefBoolean("midiInput", false);
    input.setUpMIDI();
    EXPECT_TRUE(log.calls.empty()); // nothing to close, nothing made
    ovPrefsLayer::setPrefBoolean("midiInput", true);
    input.setUpMIDI();
    EXPECT_TRUE(input.isOpen());
    ovPrefsLayer::setPrefBoolean("midiInput", false);
    input.setUpMIDI();
    EXPECT_FALSE(input.isOpen());
    EXPECT_EQ(log.calls.back(), "destroy");
}

// Notes sent by a second sequencer client reach the port through the real sequencer.
TEST(MidiSequencer, NotesFromAnotherClientArrive) {
    if (!QFile::exists("/dev/snd/seq"))
        GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq) on this machine";
    snd_seq_t* sender = nullptr;
    ASSERT_GE(snd_seq_open(&sender, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    snd_seq_set_client_name(sender, "Test keyboard");
    const int out = snd_seq_create_simple_port(sender, "out",
                                               SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC);
    ASSERT_GE(out, 0);

    std::vector<std::pair<int, int>> got;
    MidiInput input([&](int n, int v) { got.emplace_back(n, v); });
    QStringList messages;
    auto previous = platform::setMessageBoxHandler([&](const QString& m) { messages << m; });
    input.openMidiClient();
    platform::setMessageBoxHandler(previous);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();

    auto send = [&](bool on, int note, int velocity) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, out);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        if (on)
            snd_seq_ev_set_noteon(&ev, 0, note, velocity);
        else
            snd_seq_ev_set_noteoff(&ev, 0, note, velocity);
        snd_seq_event_output_direct(sender, &ev);
    };
    send(true, 60, 100);
    send(false, 60, 0);
    send(true, 64, 90);
    QElapsedTimer t;
    t.start();
    while (got.size() < 2 && t.elapsed() < 2000)
        QTest::qWait(20);
    snd_seq_close(sender);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{60, 100}, {64, 90}}));
}

} // namespace
