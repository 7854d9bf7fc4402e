#pragma once
// MIDI keyboard input: one sequencer client with one input port that every readable source is
// connected to. Each incoming packet is looked at once: when its first message is a Note On with
// a velocity above 0, the note goes to the frontmost MIDI-aware window.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct MidiNote {
    int note;
    int velocity;
};

// The packet rule: only the first message counts, and only a complete Note On (status 0x90 to
// 0x9F, three bytes) with velocity above 0. Short packets are ignored, never read past.
std::optional<MidiNote> noteOnOfPacket(const QByteArray& packet);

class ovMidiPort : public QObject {
    Q_OBJECT
public:
    // Receives the notes that pass the packet rule; the application routes them to the
    // frontmost MIDI-aware window.
    using Router = std::function<void(int note, int velocity)>;

    explicit ovMidiPort(Router router, QObject* parent = nullptr);

    // One packet list as the sequencer delivers it, on the event loop.
    void Event_Read(const QList<QByteArray>& packets);

private:
    Router router;
};

// The system's MIDI input service as the client sees it; the sequencer is the real one, tests
// put their own in its place.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // 0 on success, otherwise a negative error number.
    virtual int init(const QString& clientName) = 0;
    virtual int createInputPort(const QString& portName, ovMidiPort* port) = 0;
    virtual bool hasPort() const = 0;
    // Connects every readable source present now (and later ones as they appear).
    virtual int connectAllSources() = 0;
    virtual void close() = 0;
};

std::unique_ptr<MidiBackend> makeSequencerBackend();

// What the application object holds for MIDI input: the client and the input port.
class MidiInput {
public:
    using BackendFactory = std::function<std::unique_ptr<MidiBackend>()>;

    explicit MidiInput(ovMidiPort::Router router, BackendFactory factory = makeSequencerBackend);
    ~MidiInput();

    // Opens input when "midiInput" is set, closes it otherwise.
    void setUpMIDI();
    void openMidiClient();
    void closeMidiClient();

    bool isOpen() const { return client != nullptr; }
    ovMidiPort* port() const { return midiListener.get(); }

private:
    ovMidiPort::Router router;
    BackendFactory factory;
    std::unique_ptr<MidiBackend> client;
    std::unique_ptr<ovMidiPort> midiListener;
};
