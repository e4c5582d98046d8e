/*
 * Reads a reply's headers and raw body as text, UTF-8 bytes or JSON. The text readings pick a
 * charset from the Content-Type header, while json() parses the raw bytes whatever is declared.
 * textByContentType() and encodingByContentType() make the same choice of encoding, one by
 * decoding and the other as a value; utf8ByContentType() relies on both, so a change to one must
 * be made in the other.
 */
#include "network/http_response.h"

#include "errors/format_error.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace quorvantis::framework {

namespace {

// Takes the first charset parameter, matched without regard to case, and strips its quotes:
// text/html; Charset="utf-8" gives utf-8. Empty when there is none.
QByteArray charsetOf(const QByteArray& contentType) {
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QByteArray name = trimmed.mid(8).trimmed();
            // The size check keeps a lone quote, which both starts and ends the value, from
            // passing as a quoted pair.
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

// Parameters after the semicolon are ignored and only the exact type counts, so
// application/problem+json is not JSON here.
bool isJsonType(const QByteArray& contentType) {
    return contentType.split(';').front().trimmed().compare("application/json", Qt::CaseInsensitive) == 0;
}

// Latin-1 maps each byte to the code point of its value, so its UTF-8 needs no intermediate text.
QByteArray latin1ToUtf8(const QByteArray& latin1) {
    const auto high = [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    };
    if (std::none_of(latin1.begin(), latin1.end(), high)) {
        return latin1;
    }
    QByteArray utf8;
    utf8.reserve(latin1.size() + std::count_if(latin1.begin(), latin1.end(), high));
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.append(c);
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes
            // 0xC3 0xA9.
            utf8.append(char(0xC0 | (byte >> 6)));
            utf8.append(char(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

// A decoder would drop a leading byte-order mark and replace ill-formed sequences: only a body needing
// neither is its own UTF-8.
bool isOwnUtf8(const QByteArray& body) {
    return !body.startsWith("\xEF\xBB\xBF") && QByteArrayView(body).isValidUtf8();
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

// An unknown charset falls back to UTF-8 here, but to Latin-1 in textByContentType().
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
    } else if (isJsonType(contentType)) {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

std::optional<QStringConverter::Encoding> HttpResponse::encodingByContentType() const {
    const QByteArray contentType = header("Content-Type");
    const QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty()) {
        return isJsonType(contentType) ? QStringConverter::Utf8 : QStringConverter::Latin1;
    }
    // A known charset may still have no Encoding value; encodingForName() then gives none, which
    // stays distinct from the unknown name below.
    if (QStringDecoder(charset.constData()).isValid()) {
        return QStringConverter::encodingForName(charset.constData());
    }
    return QStringConverter::Latin1;
}

bool HttpResponse::readsAsUtf8ByContentType() const {
    return encodingByContentType() == QStringConverter::Utf8;
}

QByteArray HttpResponse::utf8ByContentType() const {
    const std::optional<QStringConverter::Encoding> encoding = encodingByContentType();
    if (encoding == QStringConverter::Latin1) {
        return latin1ToUtf8(body);
    }
    if (encoding == QStringConverter::Utf8 && isOwnUtf8(body)) {
        return body;
    }
    // Reached for the remaining charsets, and for a UTF-8 body with a byte-order mark or
    // ill-formed bytes, which decoding drops or replaces.
    return textByContentType().toUtf8();
}

nlohmann::ordered_json HttpResponse::json() const {
    return parseJson(body.constBegin(), body.constEnd());
}

nlohmann::ordered_json HttpResponse::jsonByContentType() const {
    // Held in a local so the bytes outlive the pointers given to the parser.
    const QByteArray utf8 = utf8ByContentType();
    return parseJson(utf8.constBegin(), utf8.constEnd());
}

} // namespace quorvantis::framework
