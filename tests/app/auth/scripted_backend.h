/*
 * Plays back prepared HTTP replies so that a test can check exactly what a client sent. A test
 * queues replies with answer(), points the client at origin() and reads received() afterwards.
 * Bytes gather per socket until one request is complete; it is then recorded and answered with the
 * oldest queued reply, after which the connection closes. Everything runs through Qt signals, so
 * the test must keep its event loop turning while it waits.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace quorvantis::testing {

// A loopback HTTP server on the test's own event loop that answers each request with the next reply it
// was given and keeps each request as it arrived: path, header lines (empty values included) and raw body.
class ScriptedBackend {
public:
    struct Request {
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    ScriptedBackend() {
        // No port is given, so the system picks a free one, and origin() makes sense once this has
        // run.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }
    // No longer accepts connections: requests to origin() are refused.
    void close() { m_server.close(); }

    void answer(int status, std::string body) { m_replies.emplace_back(status, std::move(body)); }
    const std::vector<Request>& received() const { return m_received; }
    void clear() {
        m_received.clear();
        m_replies.clear();
    }

private:
    void serve(QTcpSocket& socket) {
        QByteArray& buffer = m_pending[&socket];
        buffer += socket.readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        // The headers are still incomplete; the bytes stay in m_pending for the next readyRead.
        if (headerEnd < 0) {
            return;
        }
        Request request;
        qsizetype contentLength = 0;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // "POST /auth/login HTTP/1.1" gives "/auth/login"; value(1) yields an empty path if the
        // line has no second word.
        request.path = lines.front().split(' ').value(1).toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                contentLength = value.toLongLong();
            }
            request.headers.emplace_back(name.toStdString(), value.toStdString());
        }
        // The 4 is the blank line's "\r\n\r\n": with headerEnd 120 and a body of 15, 139 bytes are
        // needed. Until then the parsed request is dropped and built anew on the next call.
        if (buffer.size() < headerEnd + 4 + contentLength) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, contentLength).toStdString();
        // Ends the life of buffer, so the body has to be copied out first.
        m_pending.remove(&socket);
        m_received.push_back(std::move(request));
        reply(socket);
    }

    void reply(QTcpSocket& socket) {
        // Used when the queue is empty, so an unplanned request gets a recognisable status and
        // does not hang.
        std::pair<int, std::string> next{599, R"({"error":"no scripted reply"})"};
        if (!m_replies.empty()) {
            next = m_replies.front();
            m_replies.pop_front();
        }
        const QByteArray body = QByteArray::fromStdString(next.second);
        socket.write("HTTP/1.1 " + QByteArray::number(next.first) +
                     " Scripted\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Qt sends the bytes still waiting to be written before it closes the socket.
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    std::deque<std::pair<int, std::string>> m_replies;
    std::vector<Request> m_received;
};

} // namespace quorvantis::testing
