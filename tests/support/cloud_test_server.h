#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <vector>

// A stand-in for the cloud service on 127.0.0.1. Each route answers with a canned or computed
// reply and every request is recorded with its headers in the order they came. Replies are
// written by hand so a test can leave out Content-Length, or not answer at all.
class CloudTestServer : public QAbstractHttpServer {
public:
    struct Request {
        QByteArray method;
        QString path;
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
        QList<QByteArray> headerNames() const;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
        bool sendContentLength = true;
        bool silent = false; // accept the request and never answer
    };
    using Handler = std::function<Reply(const Request&)>;

    CloudTestServer();

    // The base address, "http://127.0.0.1:<port>".
    QUrl address() const;
    void on(const QByteArray& method, const QString& path, Handler handler);
    void on(const QByteArray& method, const QString& path, Reply reply);

    const std::vector<Request>& requests() const { return m_requests; }
    const Request& lastRequest() const { return m_requests.back(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    quint16 m_port = 0;
    std::map<std::pair<QByteArray, QString>, Handler> m_handlers;
    std::vector<Request> m_requests;
};
