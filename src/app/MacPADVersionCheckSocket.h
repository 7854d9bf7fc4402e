#pragma once
// Finds out whether a newer version of the program exists: fetches the version-information
// document, reads the newest version and the release notes out of it by plain text search and
// reports the outcome once through Finished(code).
//   0 not newer, 1 empty address or version, 2 network failure, 3 404 or no XML,
//   4 malformed document, 5 newer.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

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
    // A body larger than this ends the check with code 2 as soon as it arrives; the connection
    // reads only a small buffer ahead of the check, so memory stays near this cap.
    void setMaxBodyBytes(qint64 bytes) { maxBodyBytes = bytes; }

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
    void onReadyRead();
    void onReplyFinished();

    QString pNewVersion;
    QString pCurrentVersion;
    QString pReleaseNotes;

    QNetworkAccessManager* manager = nullptr;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    QTimer timer;
    int timeoutMs = 15000;
    qint64 maxBodyBytes = 1 << 20;
    bool running = false;
};
