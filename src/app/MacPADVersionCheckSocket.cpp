#include "MacPADVersionCheckSocket.h"
#include "MacPADVersionDocument.h"
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

namespace {

enum CharType { Number = 1, Letter = 2, Period = 3 };

// How far Qt's network thread may read ahead of the check. Without a bound it keeps whatever
// the server sends until the check sees it, so an endless answer would cost all the memory the
// server can fill before the body cap is ever tested.
constexpr qint64 kReadAheadBytes = 64 * 1024;

// Compares two runs of decimal digits by value, however long they are.
int compareDigits(QString a, QString b) {
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

} // namespace

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this)) {
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] { returnError(2); });
}

MacPADVersionCheckSocket::~MacPADVersionCheckSocket() {
    running = false;
    close();
}

void MacPADVersionCheckSocket::CheckVersion(const QString& url, const QString& currentVersion) {
    // A check still under way is abandoned silently: the new one gives the one answer.
    running = false;
    close();
    pCurrentVersion = currentVersion.toLower();
    pNewVersion.clear();
    pReleaseNotes.clear();
    running = true;
    if (url.isEmpty() || currentVersion.isEmpty()) {
        returnError(1);
        return;
    }
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The answer at this address is the answer: a redirect's own body is searched like any
    // other, and no request goes to an address the server names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    body.clear();
    reply = manager->get(request);
    reply->setReadBufferSize(kReadAheadBytes);
    connect(reply, &QNetworkReply::readyRead, this, &MacPADVersionCheckSocket::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &MacPADVersionCheckSocket::onReplyFinished);
    timer.start(timeoutMs);
}

void MacPADVersionCheckSocket::onReadyRead() {
    if (!reply)
        return;
    // One byte past the cap tells an oversized body; nothing beyond it is kept.
    body += reply->read(std::max<qint64>(maxBodyBytes + 1 - body.size(), 0));
    if (body.size() > maxBodyBytes)
        returnError(2);
}

void MacPADVersionCheckSocket::onReplyFinished() {
    if (!reply || !running)
        return;
    onReadyRead();
    if (!reply)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (body.size() > maxBodyBytes || !status.isValid()) {
        // No page at all (refused, reset, closed before an answer): the check still ends.
        returnError(2);
        return;
    }
    const QByteArray content = body;
    PageReceived(status.toInt(), content);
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
    if (reply) {
        QNetworkReply* r = reply;
        reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void MacPADVersionCheckSocket::returnError(int code) {
    close();
    // Exactly one answer per check, whatever else the connection still reports.
    if (!running)
        return;
    running = false;
    Q_EMIT Finished(code);
}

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
    if (b.size() > a.size())
        return getCharType(b[n]) != Letter;
    return getCharType(a[n]) == Letter;
}

QString MacPADVersionCheckSocket::translateEntities(const QString& s) {
    QString t = s;
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}
