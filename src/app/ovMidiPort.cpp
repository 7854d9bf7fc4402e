/*
 * Filters MIDI packets down to played notes and manages the client that delivers them. setUpMIDI
 * opens or closes the client by preference; once open, packets reach Event_Read, pass through
 * noteOnOfPacket and go to the router.
 */
#include "ovMidiPort.h"
#include "ovPrefsLayer.h"
#include "platform/MessageHook.h"

std::optional<MidiNote> noteOnOfPacket(const QByteArray& packet) {
    if (packet.size() < 3)
        return std::nullopt;
    // Plain char may be signed, so without the cast 0x90 could become negative and fail the range
    // test below.
    const auto status = static_cast<unsigned char>(packet[0]);
    const auto note = static_cast<unsigned char>(packet[1]);
    const auto velocity = static_cast<unsigned char>(packet[2]);
    if (status < 0x90 || status > 0x9F || velocity == 0)
        return std::nullopt;
    // Data bytes carry seven bits; anything else is a damaged message.
    if (note > 127 || velocity > 127)
        return std::nullopt;
    // The bytes 90 3C 40 give note 60 with velocity 64; 90 3C 00 was rejected above, since
    // velocity 0 means a release.
    return MidiNote{note, velocity};
}

ovMidiPort::ovMidiPort(Router r, QObject* parent) : QObject(parent), router(std::move(r)) {}

void ovMidiPort::Event_Read(const QList<QByteArray>& packets) {
    for (const QByteArray& packet : packets) {
        if (auto n = noteOnOfPacket(packet); n && router)
            router(n->note, n->velocity);
    }
}

MidiInput::MidiInput(ovMidiPort::Router r, BackendFactory f)
    : router(std::move(r)), factory(std::move(f)) {}

// Members die in reverse order, so midiListener would go before the client that was given its raw
// pointer; closing here ends the client first.
MidiInput::~MidiInput() {
    closeMidiClient();
}

void MidiInput::setUpMIDI() {
    if (ovPrefsLayer::getPrefBoolean(QStringLiteral("midiInput"), false))
        openMidiClient();
    else
        closeMidiClient();
}

void MidiInput::openMidiClient() {
    // A client left open would go on delivering notes beside the new one.
    closeMidiClient();
    client = factory();
    const int initError = client->init(QStringLiteral("MidiTest"));
    if (initError != 0)
        platform::showMessageBox(QStringLiteral("Midi initialization failed: ") +
                                 QString::number(initError));
    midiListener = std::make_unique<ovMidiPort>(router);
    const int portError = client->createInputPort(QStringLiteral("Testport"), midiListener.get());
    if (!client->hasPort())
        platform::showMessageBox(QStringLiteral("There was a MIDI error: ") + QChar(13) +
                                 QString::number(portError));
    client->connectAllSources();
}

void MidiInput::closeMidiClient() {
    if (client) {
        client->close();
        client.reset();
    }
}
