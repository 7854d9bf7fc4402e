// MIDI input through the ALSA sequencer, read on the event loop through the client's poll
// descriptors (no thread of ours).
#include "ovMidiPort.h"
#include <QSocketNotifier>
#include <alsa/asoundlib.h>
#include <vector>

namespace {

// The calls build on each other: init opens the client, createInputPort needs it, and
// connectAllSources needs the port. close() can be repeated, since it clears each handle it
// releases.
class SequencerBackend : public MidiBackend {
public:
    // The notifiers have no parent and the ALSA handles are plain pointers, so nothing else would
    // release them.
    ~SequencerBackend() override { close(); }

    int init(const QString& clientName) override {
        // Non-blocking mode makes reading an empty queue return an error, which ends the loop in
        // readEvents; a blocking read would hold up the event loop.
        lastError = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        if (lastError < 0) {
            seq = nullptr;
            return lastError;
        }
        snd_seq_set_client_name(seq, clientName.toUtf8().constData());
        ownClient = snd_seq_client_id(seq);
        // Having no decoder does not fail init: readEvents then still connects new sources but
        // drops their MIDI data.
        if (snd_midi_event_new(64, &decoder) < 0)
            decoder = nullptr;
        else
            snd_midi_event_no_status(decoder, 1); // every packet carries its own status byte
        return 0;
    }

    int createInputPort(const QString& portName, ovMidiPort* p) override {
        if (!seq)
            return lastError;
        target = p;
        // The capabilities are seen from the other clients: they may write to this port and
        // subscribe to it, which makes it an input here.
        portId = snd_seq_create_simple_port(seq, portName.toUtf8().constData(),
                                            SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                                SND_SEQ_PORT_TYPE_APPLICATION);
        if (portId < 0) {
            lastError = portId;
            return lastError;
        }
        // Hear about sources that appear later.
        snd_seq_connect_from(seq, portId, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
        const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
        std::vector<pollfd> fds(static_cast<size_t>(count));
        snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(count), POLLIN);
        for (const pollfd& fd : fds) {
            auto* n = new QSocketNotifier(fd.fd, QSocketNotifier::Read);
            QObject::connect(n, &QSocketNotifier::activated, n, [this] { readEvents(); });
            notifiers.push_back(n);
        }
        return 0;
    }

    // Both are tested because the client can be open while its port was not created.
    bool hasPort() const override { return seq && portId >= 0; }

    int connectAllSources() override {
        if (!hasPort())
            return lastError;
        snd_seq_client_info_t* client;
        snd_seq_port_info_t* port;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        // The query gives the next higher id, so -1 starts before client 0. The ports of each
        // client are walked the same way.
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(seq, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            if (id == ownClient || id == SND_SEQ_CLIENT_SYSTEM)
                continue;
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(seq, port) >= 0)
                connectIfSource(id, port);
        }
        return 0;
    }

    void close() override {
        // Input may be switched off from within a note's handling, while a notifier is still
        // delivering its signal: it is switched off now and goes once the loop is free.
        for (QSocketNotifier* n : notifiers) {
            n->setEnabled(false);
            n->disconnect();
            n->deleteLater();
        }
        notifiers.clear();
        if (decoder) {
            snd_midi_event_free(decoder);
            decoder = nullptr;
        }
        // The client goes after its notifiers are switched off, since they watch descriptors that
        // belong to it.
        if (seq) {
            snd_seq_close(seq);
            seq = nullptr;
        }
        portId = -1;
    }

private:
    void connectIfSource(int clientId, const snd_seq_port_info_t* port) {
        const unsigned caps = snd_seq_port_info_get_capability(port);
        const unsigned wanted = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
        // Both bits are needed, hence the comparison with the whole mask: a port that is readable
        // but takes no subscriptions fails it.
        if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
            return;
        snd_seq_connect_from(seq, portId, clientId, snd_seq_port_info_get_port(port));
    }

    // An announcement carries only the address, so the capabilities are asked for here. A port
    // that has vanished meanwhile gives a negative result and is skipped.
    void onPortStart(const snd_seq_addr_t& addr) {
        if (addr.client == ownClient || addr.client == SND_SEQ_CLIENT_SYSTEM)
            return;
        snd_seq_port_info_t* port;
        snd_seq_port_info_alloca(&port);
        if (snd_seq_get_any_port_info(seq, addr.client, addr.port, port) >= 0)
            connectIfSource(addr.client, port);
    }

    void readEvents() {
        if (!seq)
            return;
        // Packets are collected first and handed over in one call at the end. Event_Read may lead
        // to close(), which frees the client and the decoder, so nothing here may use them after
        // that call.
        QList<QByteArray> packets;
        snd_seq_event_t* ev = nullptr;
        while (seq && snd_seq_event_input(seq, &ev) >= 0 && ev) {
            if (ev->type == SND_SEQ_EVENT_PORT_START) {
                onPortStart(ev->data.addr);
                continue;
            }
            if (!decoder)
                continue;
            unsigned char bytes[64];
            snd_midi_event_reset_decode(decoder);
            // A note-on gives 3 bytes. Events without a MIDI form, or too long for the buffer,
            // give a negative size and are dropped.
            const long size = snd_midi_event_decode(decoder, bytes, sizeof bytes, ev);
            if (size > 0)
                packets.append(QByteArray(reinterpret_cast<const char*>(bytes), int(size)));
        }
        if (target && !packets.isEmpty())
            target->Event_Read(packets);
    }

    snd_seq_t* seq = nullptr;
    snd_midi_event_t* decoder = nullptr;
    int ownClient = -1;
    int portId = -1;
    int lastError = 0;
    // Not owned; it has to outlive the notifiers that lead to it.
    ovMidiPort* target = nullptr;
    std::vector<QSocketNotifier*> notifiers;
};

} // namespace

// The backend comes back unopened; init does the opening.
std::unique_ptr<MidiBackend> makeSequencerBackend() {
    return std::make_unique<SequencerBackend>();
}
