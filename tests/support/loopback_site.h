/*
 * Runs an HTTP server whose routes answer with fixed content and whose logger turns each handled
 * request into a record. The constructor installs the logger, binds the port and only then starts
 * the listening thread, so url() is usable as soon as the object exists. Records are written on
 * the server's side and read by the test, so both go through one mutex, which does not cover
 * adding routes.
 */
#pragma once

#include <QString>
#include <QUrl>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvantis::testing {

// A small web site on a free loopback port, served from its own thread, that remembers every request it
// got: pages, redirects and attachments are added before the browser asks for them.
class LoopbackSite {
public:
    struct Request {
        std::string path;
        std::string query;
        std::string userAgent;
        std::string cookie;
    };

    LoopbackSite() {
        m_server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            // Rebuilt from the decoded parameters, which httplib keeps sorted by name, so
            // "?b=2&a=x%20y" is recorded as "a=x y&b=2", not as it was sent.
            std::string query;
            for (const auto& [name, value] : request.params) {
                query += (query.empty() ? "" : "&") + name + "=" + value;
            }
            std::lock_guard lock(m_mutex);
            m_requests.push_back({request.path, query, request.get_header_value("User-Agent"),
                                  request.get_header_value("Cookie")});
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LoopbackSite() {
        // stop() makes listen_after_bind return; without it the join would wait forever.
        m_server.stop();
        m_thread.join();
    }
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    QString url(const QString& path) const {
        // The path goes in last, so a percent escape in it, as in "/a%20b", is not taken for a
        // placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // extraHeader is "Name: value" or empty.
    void page(const std::string& path, const std::string& html, const std::string& extraHeader = {}) {
        m_server.Get(path, [html, extraHeader](const httplib::Request&, httplib::Response& response) {
            if (!extraHeader.empty()) {
                const auto colon = extraHeader.find(':');
                // Skips the colon and exactly one space: in "Set-Cookie: a=1" the colon is at 10,
                // so the value starts at 12.
                response.set_header(extraHeader.substr(0, colon), extraHeader.substr(colon + 2));
            }
            response.set_content(html, "text/html; charset=utf-8");
        });
    }
    void redirect(const std::string& path, const std::string& location) {
        m_server.Get(path, [location](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(location, 302);
        });
    }
    void attachment(const std::string& path) {
        m_server.Get(path, [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Content-Disposition", "attachment; filename=\"evidence.bin\"");
            response.set_content(std::string(4096, 'x'), "application/octet-stream");
        });
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // The requests for path, in the order they came.
    std::vector<Request> requestsFor(const std::string& path) const {
        std::vector<Request> found;
        // Walks a copy, so the lock is not held while filtering; the path is compared without its
        // query.
        for (const Request& request : requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

} // namespace quorvantis::testing
