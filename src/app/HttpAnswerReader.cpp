/*
 * Reads one HTTP/1 answer from bytes that arrive in pieces of any size. feed() moves through
 * phases from the header to the end of the body, and the header decides how the body is delimited:
 * by length, by chunks or by the closing of the connection. end() must be called when the
 * connection closes, since only then is it known whether an unfinished answer is complete or cut
 * off. Header and body sizes are capped, and a failure is final.
 */
#include "HttpAnswerReader.h"
#include <QList>
#include <algorithm>

namespace {

// A chunk's size line: the hexadecimal size and perhaps a few extensions.
constexpr qint64 kChunkSizeLineBytes = 1024;
// The line after a chunk's data is empty.
constexpr qint64 kChunkEndLineBytes = 0;

bool allDigits(QByteArrayView s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first blank line of the header section (a bare line feed counts as a line break, as
// servers in the wild send it): the position just past it, or -1.
qsizetype headerEnd(const QByteArray& header, qsizetype from) {
    // In "A\r\n\r\nB" the match starts at the first line feed, index 2, so the result is 5, the
    // index of B. Whichever form comes first wins.
    const qsizetype crlf = header.indexOf("\n\r\n", from);
    const qsizetype lf = header.indexOf("\n\n", from);
    if (lf >= 0 && (crlf < 0 || lf < crlf))
        return lf + 2;
    return crlf >= 0 ? crlf + 3 : -1;
}

} // namespace

// "Connection: close" makes the end of the connection a usable end of the body when the answer
// states no length. Both arguments are inserted unchanged.
QByteArray HttpAnswerReader::request(const QByteArray& target, const QByteArray& hostHeader) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader + "\r\nConnection: close\r\n\r\n";
}

HttpAnswerReader::State HttpAnswerReader::fail(const QString& reason) {
    current = State::Failed;
    why = reason;
    header.clear();
    line.clear();
    return current;
}

HttpAnswerReader::State HttpAnswerReader::feed(QByteArrayView bytes) {
    // Each pass consumes part of the input and may change phase, so one call can carry header and
    // body together. Bytes left over once the answer is complete are ignored.
    while (current == State::Reading && !bytes.isEmpty()) {
        bool complete = false;
        switch (phase) {
        case Phase::Header:
            if (!headerSection(bytes))
                return current;
            break;
        case Phase::Body: {
            // With 10 bytes remaining, pieces of 4 and 9 give takes of 4 and 6; the last 3 bytes
            // are not part of the body.
            const qint64 take = framing == Framing::Length ? std::min(remaining, qint64(bytes.size()))
                                                           : qint64(bytes.size());
            if (!appendBody(bytes.first(take)))
                return current;
            bytes = bytes.sliced(take);
            if (framing == Framing::Length && (remaining -= take) == 0)
                phase = Phase::Done;
            break;
        }
        case Phase::ChunkSize:
            // A size line split between two calls is gathered in "line", which therefore must be
            // empty when this phase begins.
            if (!takeLine(bytes, line, kChunkSizeLineBytes, complete))
                return fail(QStringLiteral("a chunk size line is too long"));
            if (complete) {
                QByteArrayView size = QByteArrayView(line);
                const qsizetype stop = size.indexOf(';');
                // Extensions after the semicolon are dropped: "1a;x=y" leaves "1a", a chunk of 26
                // bytes.
                size = (stop >= 0 ? size.first(stop) : size).trimmed();
                // Fifteen hexadecimal digits stay below 2^60, so the number fits and the sum with
                // the body size below cannot overflow.
                bool ok = size.size() > 0 && size.size() <= 15;
                const qint64 n = ok ? size.toLongLong(&ok, 16) : 0;
                if (!ok || n < 0)
                    return fail(QStringLiteral("a chunk size is not a number"));
                // Checked when the chunk is announced, before any of its data is stored.
                if (content.size() + n > limits.bodyBytes)
                    return fail(QStringLiteral("the body is larger than %1 bytes").arg(limits.bodyBytes));
                remaining = n;
                // A chunk of size zero marks the end of the data; only trailer lines follow.
                phase = n == 0 ? Phase::Trailer : Phase::ChunkData;
                line.clear();
            }
            break;
        case Phase::ChunkData: {
            const qint64 take = std::min(remaining, qint64(bytes.size()));
            if (!appendBody(bytes.first(take)))
                return current;
            bytes = bytes.sliced(take);
            if ((remaining -= take) == 0)
                phase = Phase::ChunkEnd;
            break;
        }
        case Phase::ChunkEnd:
            if (!takeLine(bytes, line, kChunkEndLineBytes, complete) || (complete && !line.isEmpty()))
                return fail(QStringLiteral("a chunk does not end with a line break"));
            if (complete)
                phase = Phase::ChunkSize;
            break;
        case Phase::Trailer: {
            const qsizetype before = bytes.size();
            const bool fits = takeLine(bytes, line, limits.headerBytes, complete);
            // Trailer lines are discarded but count towards the same total as the header, so an
            // endless trailer fails.
            headerTotal += before - bytes.size();
            if (!fits || headerTotal > limits.headerBytes)
                return fail(QStringLiteral("the header lines are longer than %1 bytes")
                                .arg(limits.headerBytes));
            if (complete) {
                if (line.isEmpty())
                    phase = Phase::Done;
                line.clear();
            }
            break;
        }
        case Phase::Done:
            break;
        }
        if (phase == Phase::Done)
            current = State::Complete;
    }
    return current;
}

HttpAnswerReader::State HttpAnswerReader::end() {
    if (current != State::Reading)
        return current;
    // Only a body delimited by the closing connection may end here. With a length or chunks, an
    // early close means that data is missing.
    if (phase == Phase::Body && framing == Framing::ToClose)
        return current = State::Complete;
    return fail(phase == Phase::Header
                    ? QStringLiteral("the connection closed before the header lines ended")
                    : QStringLiteral("the connection closed before the body ended"));
}

// Moves bytes up to the next line feed into "into" and removes them from the input. False means
// the line is too long; true with "complete" unset means more input is needed.
bool HttpAnswerReader::takeLine(QByteArrayView& bytes, QByteArray& into, qint64 cap,
                                bool& complete) {
    const qsizetype lf = bytes.indexOf('\n');
    const qsizetype text = lf >= 0 ? lf : bytes.size();
    // One byte more than the cap while the line is open: a carriage return may end it.
    if (into.size() + text > cap + 1)
        return false;
    into.append(bytes.first(text));
    bytes = bytes.sliced(lf >= 0 ? lf + 1 : text);
    complete = lf >= 0;
    if (complete && into.endsWith('\r'))
        into.chop(1);
    // The spare byte was meant for a carriage return. With a cap of 1024, a finished line of 1025
    // other bytes got past the first test and is refused here.
    return !complete || into.size() <= cap;
}

bool HttpAnswerReader::headerSection(QByteArrayView& bytes) {
    // Nothing past the cap is ever kept: a blank line beyond it fails the answer all the same.
    const qsizetype take = qsizetype(std::min<qint64>(limits.headerBytes - headerTotal, bytes.size()));
    const qsizetype old = header.size();
    header.append(bytes.first(take));
    // Starts two bytes back because the blank line may be split between calls: "\n\r" may already
    // be stored when the final "\n" arrives.
    const qsizetype e = headerEnd(header, std::max<qsizetype>(0, old - 2));
    if (e < 0) {
        headerTotal += take;
        // Filling the cap exactly is not yet an error; it becomes one when a further byte arrives
        // without a blank line.
        const bool over = take < bytes.size();
        bytes = bytes.sliced(take);
        if (over)
            fail(QStringLiteral("the header lines are longer than %1 bytes").arg(limits.headerBytes));
        return !over;
    }
    // Only the new bytes up to the blank line are consumed. With 100 bytes stored before and the
    // header ending at 120, 20 are taken and the rest is left for the body.
    headerTotal += e - old;
    bytes = bytes.sliced(e - old);
    header.truncate(e);
    return parseHeader();
}

bool HttpAnswerReader::parseHeader() {
    QList<QByteArray> lines = header.split('\n');
    // Emptied here so that the header following an interim answer starts in a fresh buffer.
    // headerTotal is not reset, so all of them share one cap.
    header.clear();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // "HTTP/1.x NNN reason"
    const QByteArray status = lines.value(0);
    // "HTTP/1.1 200" is exactly 12 characters, with the space at index 8 and the code at 9 to 11.
    // The length test comes first because the later ones index into the text.
    const bool shaped = status.size() >= 12 && status.startsWith("HTTP/1.") &&
                        status.at(8) == ' ' && allDigits(QByteArrayView(status).sliced(9, 3)) &&
                        (status.size() == 12 || status.at(12) == ' ');
    if (!shaped) {
        fail(QStringLiteral("the answer does not begin with an HTTP/1 status line"));
        return false;
    }
    statusCode = QByteArrayView(status).sliced(9, 3).toInt();
    if (statusCode == 101) {
        fail(QStringLiteral("the server switched to another protocol"));
        return false;
    }
    if (statusCode >= 100 && statusCode < 200)
        return true; // an interim answer: the real one follows

    qint64 length = -1;
    QByteArray transfer;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        const qsizetype colon = l.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = l.first(colon).trimmed().toLower();
        const QByteArray value = l.sliced(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            // Repeated fields are joined in order, so "gzip" followed by "chunked" becomes
            // "gzip,chunked" and the last coding can be found below.
            transfer += (transfer.isEmpty() ? "" : ",") + value.toLower();
        } else if (name == "content-length") {
            // A list of the same length is one length; anything else is no length at all.
            for (const QByteArray& v : value.split(',')) {
                const QByteArray n = v.trimmed();
                // Eighteen decimal digits always fit in 64 bits. "5, 5" gives 5 while "5, 6"
                // fails, and the comparison also covers repeated fields.
                bool ok = allDigits(n) && n.size() <= 18;
                const qint64 parsed = ok ? n.toLongLong(&ok) : -1;
                if (!ok || (length >= 0 && parsed != length)) {
                    fail(QStringLiteral("the body's length is unclear"));
                    return false;
                }
                length = parsed;
            }
        }
    }
    // These answers have no body, whatever their fields say. Without this exit, a 304 that states
    // a length would wait for bytes that never come.
    if (statusCode == 204 || statusCode == 304) {
        phase = Phase::Done;
        return true;
    }
    // Tested before the length, so a transfer coding overrides Content-Length.
    if (!transfer.isEmpty()) {
        const QByteArray last = transfer.sliced(transfer.lastIndexOf(',') + 1).trimmed();
        framing = last == "chunked" ? Framing::Chunked : Framing::ToClose;
        phase = framing == Framing::Chunked ? Phase::ChunkSize : Phase::Body;
        return true;
    }
    if (length < 0) {
        framing = Framing::ToClose;
        phase = Phase::Body;
        return true;
    }
    if (length > limits.bodyBytes) {
        fail(QStringLiteral("the body is larger than %1 bytes").arg(limits.bodyBytes));
        return false;
    }
    framing = Framing::Length;
    remaining = length;
    // A length of zero must finish here: feed() leaves its loop when the input is used up, so the
    // body phase would never be completed.
    phase = length == 0 ? Phase::Done : Phase::Body;
    return true;
}

// A part that would exceed the cap is refused whole. For a body that runs until the connection
// closes, this is the only size check, as no length was announced.
bool HttpAnswerReader::appendBody(QByteArrayView part) {
    if (content.size() + part.size() > limits.bodyBytes) {
        fail(QStringLiteral("the body is larger than %1 bytes").arg(limits.bodyBytes));
        return false;
    }
    content.append(part);
    return true;
}
