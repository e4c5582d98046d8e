#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace quorvantis::framework {

// What came back: the status code (judged first), the headers and the raw body.
struct HttpResponse {
    int statusCode = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
    // The first header of that name (case does not count), or empty.
    QByteArray header(const QByteArray& name) const;
    // The body decoded by the charset the reply declares; UTF-8 when it declares none.
    QString text() const;
    // The body decoded as its content type says: the declared charset when it is a known one, UTF-8
    // for "application/json" without one, Latin-1 in every other case.
    QString textByContentType() const;
    // textByContentType() as UTF-8 bytes: the body itself when it is valid UTF-8 (or ASCII) read as such,
    // a direct conversion from Latin-1, and the detour through text only for other charsets.
    QByteArray utf8ByContentType() const;
    // Whether utf8ByContentType() reads the body as UTF-8, which leaves an ASCII body as it is.
    bool readsAsUtf8ByContentType() const;
    // The body parsed as JSON; a FormatError when it is not JSON.
    nlohmann::ordered_json json() const;
    // utf8ByContentType() parsed as JSON; a FormatError when it is not JSON.
    nlohmann::ordered_json jsonByContentType() const;

private:
    // None for a known charset that has no converter of its own (decoded through its name).
    std::optional<QStringConverter::Encoding> encodingByContentType() const;
};

} // namespace quorvantis::framework
