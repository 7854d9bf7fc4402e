#pragma once
// Reads one HTTP/1.1 answer as its bytes arrive: the status line, the header lines and the body
// (by its length, in chunks, or up to the end of the connection). Everything it keeps is capped,
// the header section as much as the body, so an answer that never ends costs no more than the
// caps whatever the server sends; the first byte past a cap fails the answer.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class HttpAnswerReader {
public:
    struct Limits {
        // The status line and every header line together (a trailer after chunks counts too).
        qint64 headerBytes = 16 * 1024;
        qint64 bodyBytes = 1 << 20;
    };
    enum class State { Reading, Complete, Failed };

    explicit HttpAnswerReader(Limits limits) : limits(limits) {}

    // Takes the next bytes of the connection; bytes after a complete answer are ignored.
    State feed(QByteArrayView bytes);
    // The other side closed the connection: the answer is complete only if it was read to its
    // end, or its body runs up to the close.
    State end();

    State state() const { return current; }
    // The final header section (after any interim 1xx answer) has been read.
    bool headerComplete() const { return current != State::Failed && phase != Phase::Header; }
    // Valid once the header section is read.
    int status() const { return statusCode; }
    const QByteArray& body() const { return content; }
    // Why the answer failed, for the debug log.
    const QString& failure() const { return why; }

    // The GET request for the path (with its query) on host; hostHeader as "Host:" wants it.
    static QByteArray request(const QByteArray& target, const QByteArray& hostHeader);

private:
    enum class Phase { Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
    enum class Framing { ToClose, Length, Chunked };

    State fail(const QString& reason);
    bool takeLine(QByteArrayView& bytes, QByteArray& line, qint64 cap, bool& complete);
    bool headerSection(QByteArrayView& bytes);
    bool parseHeader();
    bool appendBody(QByteArrayView part);

    const Limits limits;
    State current = State::Reading;
    Phase phase = Phase::Header;
    Framing framing = Framing::ToClose;
    QByteArray header;
    qint64 headerTotal = 0;
    QByteArray line;
    QByteArray content;
    qint64 remaining = 0;
    int statusCode = 0;
    QString why;
};
