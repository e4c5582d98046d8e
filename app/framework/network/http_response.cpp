#include "network/http_response.h"

#include "errors/format_error.h"

#include <QStringDecoder>

namespace quorvantis::framework {

namespace {

QByteArray charsetOf(const QByteArray& contentType) {
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QByteArray name = trimmed.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
                name = name.mid(1, name.size() - 2);
            }
            return name;
        }
    }
    return {};
}

// A number past the range of a double fails the parse with out_of_range, not parse_error.
nlohmann::ordered_json parseJson(const char* begin, const char* end) {
    try {
        return nlohmann::ordered_json::parse(begin, end);
    } catch (const nlohmann::json::exception& error) {
        throw FormatError(QString::fromUtf8(error.what()));
    }
}

} // namespace

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QString HttpResponse::text() const {
    const QByteArray charset = charsetOf(header("Content-Type"));
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
    }
    return QString::fromUtf8(body);
}

QString HttpResponse::textByContentType() const {
    const QByteArray contentType = header("Content-Type");
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
    } else if (contentType.split(';').front().trimmed().compare("application/json", Qt::CaseInsensitive) ==
               0) {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

nlohmann::ordered_json HttpResponse::json() const {
    return parseJson(body.constBegin(), body.constEnd());
}

nlohmann::ordered_json HttpResponse::jsonByContentType() const {
    const QByteArray utf8 = textByContentType().toUtf8();
    return parseJson(utf8.constBegin(), utf8.constEnd());
}

} // namespace quorvantis::framework
