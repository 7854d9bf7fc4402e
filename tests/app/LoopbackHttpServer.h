#pragma once
// An HTTP server on the loopback address for the update check's tests: it answers each request
// with the response it is given (after the request's headers, or after whatever bytes come
// first), hangs, closes the connection at once, or sends the response's start and then one header
// line every 20 ms for as long as the client stays.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LoopbackHttpServer : public QObject {
public:
    enum Mode { Answer, AnswerAnything, Hang, CloseAtOnce, DripHeaders };
    Mode mode = Answer;
    QByteArray response;
    QByteArray request;
    // Responses sent whole, their connection closed.
    int delivered = 0;
    QTcpServer server;

    LoopbackHttpServer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                if (mode == CloseAtOnce) {
                    s->close();
                    s->deleteLater();
                    continue;
                }
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request += s->readAll();
                    if (mode == DripHeaders && request.contains("\r\n\r\n") &&
                        !s->findChild<QTimer*>()) {
                        s->write("HTTP/1.1 200 OK\r\n");
                        auto* drip = new QTimer(s);
                        QObject::connect(drip, &QTimer::timeout, s,
                                         [s] { s->write("X-Drip: x\r\n"); });
                        drip->start(20);
                        return;
                    }
                    if ((mode == Answer && request.contains("\r\n\r\n")) ||
                        mode == AnswerAnything) {
                        s->write(response);
                        // Counted once every byte of it has left and the connection is closed.
                        QObject::connect(
                            s, &QTcpSocket::disconnected, this, [this] { ++delivered; },
                            Qt::SingleShotConnection);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/update/orvella.plist").arg(server.serverPort());
    }
    static QByteArray http(int status, const QByteArray& body) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\n" +
               "Content-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
};

// A version document naming the version, with these release notes unless they are null; it
// begins with text before the XML declaration, which the check drops.
inline QByteArray versionDocument(const QByteArray& version,
                                  const QByteArray& notes = QByteArray()) {
    QByteArray d =
        "\n<!-- leading text is dropped -->\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict>\n<key>productVersion</key>\n<string>" +
        version + "</string>\n";
    if (!notes.isNull())
        d += "<key>productReleaseNotes</key>\n<string>" + notes + "</string>\n";
    return d + "</dict></plist>\n";
}
