#pragma once
// An HTTP server on the loopback address for the update check's tests: it answers each request
// with the response it is given (after the request's headers, or after whatever bytes come
// first), hangs, or closes the connection at once.
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttpServer : public QObject {
public:
    enum Mode { Answer, AnswerAnything, Hang, CloseAtOnce };
    Mode mode = Answer;
    QByteArray response;
    QByteArray request;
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
                    if ((mode == Answer && request.contains("\r\n\r\n")) ||
                        mode == AnswerAnything) {
                        s->write(response);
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
