/*
 * Runs one update check at a time as a chain of socket signals. CheckVersion() tests the address,
 * builds the request and connects; sendRequest() writes it once the connection is ready,
 * onReadyRead() feeds arriving bytes to the HttpAnswerReader, and PageReceived() turns the
 * finished page into a result code. Errors, timeouts and refusals also end in returnError(), which
 * closes the connection and emits Finished only if running is set. The static version functions
 * use no connection state: they split versions into runs of like characters and compare them run
 * by run.
 */
#include "MacPADVersionCheckSocket.h"
#include "HttpAnswerReader.h"
#include "MacPADVersionDocument.h"
#include "platform/Log.h"
#include <QHostAddress>
#include <QSslSocket>
#include <QUrl>
#include <algorithm>

namespace {

enum CharType { Number = 1, Letter = 2, Period = 3 };

// How far the connection may read ahead of the check. Without a bound it keeps whatever the
// server sends until the check sees it, so an endless answer would cost all the memory the
// server can fill before any cap is ever tested.
constexpr qint64 kReadAheadBytes = 64 * 1024;

// Compares two runs of decimal digits by value, however long they are.
int compareDigits(QString a, QString b) {
    // Without leading zeros the longer run is the larger number, and at equal length text order is
    // numeric order. "007" against "10" becomes "7" against "10", so the first is smaller. One
    // digit always stays, so "000" counts as "0".
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

// A loopback address written as one, or "localhost" (taken as 127.0.0.1, never looked up).
bool isLoopbackHost(const QString& host, QHostAddress* address) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        *address = QHostAddress(QHostAddress::LocalHost);
        return true;
    }
    return address->setAddress(host) && address->isLoopback();
}

} // namespace

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject* parent) : QObject(parent) {
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this,
            [this] { failNetwork(QStringLiteral("no answer in time")); });
    headerTimer.setSingleShot(true);
    connect(&headerTimer, &QTimer::timeout, this,
            [this] { failNetwork(QStringLiteral("the header lines did not end in time")); });
}

MacPADVersionCheckSocket::~MacPADVersionCheckSocket() {
    running = false;
    close();
}

QString MacPADVersionCheckSocket::refusal(const QUrl& url) {
    if (!url.isValid())
        return QStringLiteral("it is not an address");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return QStringLiteral("only https is asked");
    if (url.host().isEmpty())
        return QStringLiteral("it names no server");
    QHostAddress loopback;
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host(), &loopback))
        return QStringLiteral("plain http is asked only on this machine's loopback address");
    return QString();
}

void MacPADVersionCheckSocket::CheckVersion(const QString& url, const QString& currentVersion) {
    // A check still under way is abandoned silently: the new one gives the one answer.
    running = false;
    close();
    pCurrentVersion = currentVersion.toLower();
    pNewVersion.clear();
    pReleaseNotes.clear();
    // Set before the first possible returnError(), which would stay silent otherwise. A refused
    // address is answered before CheckVersion() returns, so the receiver must be connected to
    // Finished by then.
    running = true;
    if (url.isEmpty() || currentVersion.isEmpty()) {
        returnError(1);
        return;
    }
    const QUrl address(url, QUrl::StrictMode);
    const QString refused = refusal(address);
    if (!refused.isEmpty()) {
        platform::debugLog(QStringLiteral("update check: the address \"%1\" is refused: %2")
                               .arg(url, refused));
        returnError(1);
        return;
    }
    const bool tls = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray target = address.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    // The Host value takes the server and an explicit port, but no user name or password from the
    // address.
    requestBytes = HttpAnswerReader::request(
        target, address.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toUtf8());
    answer = std::make_unique<HttpAnswerReader>(HttpAnswerReader::Limits{16 * 1024, maxBodyBytes});

    socket = new QSslSocket(this);
    socket->setReadBufferSize(kReadAheadBytes);
    connect(socket, &QSslSocket::readyRead, this, &MacPADVersionCheckSocket::onReadyRead);
    connect(socket, &QSslSocket::disconnected, this, &MacPADVersionCheckSocket::onEnd);
    connect(socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A close by the server may be the regular end of a body without a length, so onEnd()
        // decides whether the answer is complete.
        if (e == QAbstractSocket::RemoteHostClosedError)
            onEnd();
        else if (socket)
            failNetwork(socket->errorString());
    });
    timer.start(timeoutMs);
    if (tls) {
        connect(socket, &QSslSocket::encrypted, this, &MacPADVersionCheckSocket::sendRequest);
        socket->connectToHostEncrypted(address.host(), quint16(address.port(443)));
    } else {
        QHostAddress loopback;
        // refusal() has already accepted this host, so the result needs no second test; the call
        // is here to fill in the address, which spares a name lookup for "localhost".
        isLoopbackHost(address.host(), &loopback);
        connect(socket, &QSslSocket::connected, this, &MacPADVersionCheckSocket::sendRequest);
        socket->connectToHost(loopback, quint16(address.port(80)));
    }
}

void MacPADVersionCheckSocket::sendRequest() {
    if (!socket)
        return;
    socket->write(requestBytes);
    // The header time starts with the request, so slow connecting counts against the overall timer
    // only.
    headerTimer.start(headerTimeoutMs);
}

void MacPADVersionCheckSocket::onReadyRead() {
    // Never more than the read-ahead at a time: the answer's caps decide what is kept.
    while (socket && answer && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(kReadAheadBytes);
        if (bytes.isEmpty())
            return;
        const HttpAnswerReader::State state = answer->feed(bytes);
        if (state == HttpAnswerReader::State::Failed) {
            failNetwork(answer->failure());
            return;
        }
        if (answer->headerComplete())
            headerTimer.stop();
        if (state == HttpAnswerReader::State::Complete) {
            // Both are copied out first, because close() destroys the answer that holds them.
            const int status = answer->status();
            const QByteArray content = answer->body();
            close();
            PageReceived(status, content);
            return;
        }
    }
}

void MacPADVersionCheckSocket::onEnd() {
    if (!socket || !running)
        return;
    // Bytes may still wait in the socket's buffer when the close is reported. Reading them can
    // finish the check, and close() then leaves socket null.
    onReadyRead();
    if (!socket || !answer)
        return;
    // No page at all (refused, reset, closed before an answer) ends the check all the same.
    if (answer->end() != HttpAnswerReader::State::Complete) {
        failNetwork(answer->failure());
        return;
    }
    const int status = answer->status();
    const QByteArray content = answer->body();
    close();
    PageReceived(status, content);
}

void MacPADVersionCheckSocket::failNetwork(const QString& why) {
    // Logged before returnError(), because why may refer to a string inside answer, which close()
    // destroys.
    if (running)
        platform::debugLog(QStringLiteral("update check: network failure: %1").arg(why));
    returnError(2);
}

void MacPADVersionCheckSocket::PageReceived(int httpStatus, const QByteArray& content) {
    const MacPADVersionDocument found =
        MacPADVersionDocument::read(httpStatus, content, pCurrentVersion);
    pNewVersion = found.newVersion;
    pReleaseNotes = found.releaseNotes;
    returnError(found.code);
}

void MacPADVersionCheckSocket::close() {
    timer.stop();
    headerTimer.stop();
    if (socket) {
        QSslSocket* s = socket;
        // The member is cleared and the signals are cut before abort(), which could otherwise lead
        // back into onEnd(). Deletion is deferred because this may run inside a slot called by the
        // socket itself.
        socket = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    answer.reset();
}

void MacPADVersionCheckSocket::returnError(int code) {
    close();
    // Exactly one answer per check, whatever else the connection still reports.
    if (!running)
        return;
    // Cleared before the signal, because a slot may call CheckVersion() at once; clearing it
    // afterwards would silence that new check.
    running = false;
    Q_EMIT Finished(code);
}

// Judges the whole string: "10" is Number, while a mix such as "1a" is Letter, and so is the empty
// string.
int MacPADVersionCheckSocket::getCharType(const QString& s) {
    if (s == QLatin1String("."))
        return Period;
    if (s.isEmpty())
        return Letter;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Letter;
    return Number;
}

// A part ends where the character type changes, and each period is a part of its own. "1.10b2"
// gives "1", ".", "10", "b", "2"; an empty version gives one empty part.
QStringList MacPADVersionCheckSocket::splitVersion(const QString& version) {
    QStringList parts;
    QString current = version.left(1);
    int last = getCharType(current);
    for (qsizetype i = 1; i < version.size(); ++i) {
        const QString c = version.mid(i, 1);
        const int type = getCharType(c);
        if (type != last || last == Period) {
            parts.append(current);
            current = c;
        } else {
            current += c;
        }
        last = type;
    }
    parts.append(current);
    return parts;
}

// Where the types differ, a number ranks above a period and a period above letters. Equal types
// are compared by value for digits and as text for letters: from "1.9" to "1.10", 9 against 10
// makes the new version newer.
bool MacPADVersionCheckSocket::compareVersion(const QString& newVersion,
                                              const QString& currentVersion) {
    const QStringList a = splitVersion(currentVersion);
    const QStringList b = splitVersion(newVersion);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ta = getCharType(a[i]);
        const int tb = getCharType(b[i]);
        if (ta != Letter && tb == Letter)
            return false;
        if (ta == Letter && tb != Letter)
            return true;
        if (ta == Number && tb == Period)
            return false;
        if (ta == Period && tb == Number)
            return true;
        if (ta == Number) {
            const int c = compareDigits(a[i], b[i]);
            if (c != 0)
                return c < 0;
        } else if (ta == Letter) {
            const int c = QString::compare(a[i], b[i]);
            if (c != 0)
                return c < 0;
        }
    }
    if (a.size() == b.size())
        return false;
    // The shared parts are equal, so the first extra part decides. From "1.0" to "1.0.1" the extra
    // "." means newer; from "1.0" to "1.0b1" the "b" does not.
    if (b.size() > a.size())
        return getCharType(b[n]) != Letter;
    // From "1.0b2" to "1.0" the current version has the extra "b", so the plain release is newer.
    return getCharType(a[n]) == Letter;
}

QString MacPADVersionCheckSocket::translateEntities(const QString& s) {
    QString t = s;
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // Replaced last, so that "&amp;lt;" ends as "&lt;"; done first, it would go on to become "<".
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}
