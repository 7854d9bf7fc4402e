#pragma once
// Finds out whether a newer version of the program exists: fetches the version-information
// document over its own HTTP/1.1 connection, reads the newest version and the release notes out
// of it by plain text search and reports the outcome once through Finished(code).
//   0 not newer, 1 empty or refused address, or empty version, 2 network failure, 3 404 or no
//   XML, 4 malformed document, 5 newer.
// Only https is asked, or plain http to this machine's loopback address (a local test server);
// any other address is refused without a connection, so nothing the check does can block.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>

class HttpAnswerReader;
class QSslSocket;
class QUrl;

class MacPADVersionCheckSocket : public QObject {
    Q_OBJECT
public:
    explicit MacPADVersionCheckSocket(QObject* parent = nullptr);
    ~MacPADVersionCheckSocket() override;

    void CheckVersion(const QString& url, const QString& currentVersion);
    QString NewVersion() const { return pNewVersion; }
    QString ReleaseNotes() const { return pReleaseNotes; }

    // A check that has not answered by then ends with code 2.
    void setTimeoutMs(int ms) { timeoutMs = ms; }
    // A server whose header lines are not complete this long after the request went out ends
    // the check with code 2, however little it sends at a time.
    void setHeaderTimeoutMs(int ms) { headerTimeoutMs = ms; }
    // A body larger than this, or header lines longer than a few KiB, end the check with code 2
    // as soon as they arrive; the connection reads only a small buffer ahead of the check, so
    // memory stays near this cap.
    void setMaxBodyBytes(qint64 bytes) { maxBodyBytes = bytes; }

    // Why the check does not ask this address, or empty when it does.
    static QString refusal(const QUrl& url);

    static bool compareVersion(const QString& newVersion, const QString& currentVersion);
    static QStringList splitVersion(const QString& version);
    static int getCharType(const QString& s);
    static QString translateEntities(const QString& s);

Q_SIGNALS:
    void Finished(int code);

private:
    // The answer of one request: the HTTP status and the whole body.
    void PageReceived(int httpStatus, const QByteArray& content);
    void returnError(int code);
    void close();
    void sendRequest();
    void onReadyRead();
    // The server closed the connection (or it broke): what was read is the whole answer.
    void onEnd();
    void failNetwork(const QString& why);

    QString pNewVersion;
    QString pCurrentVersion;
    QString pReleaseNotes;

    QPointer<QSslSocket> socket;
    std::unique_ptr<HttpAnswerReader> answer;
    QByteArray requestBytes;
    QTimer timer;
    QTimer headerTimer;
    int timeoutMs = 15000;
    int headerTimeoutMs = 5000;
    qint64 maxBodyBytes = 1 << 20;
    bool running = false;
};
