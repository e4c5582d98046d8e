#pragma once

#include <QByteArray>
#include <QJsonDocument>

namespace quorvantis::runner::firebase {

// The JSON texts the plugins exchange with the services and keep in their cache.
//
// Two things Qt's JSON classes do not do for us: they accept nesting up to their own, larger, limit, and they
// cannot hold -0.0 (a JSON value keeps a whole double as the integer 0). So a text nested deeper than
// kMaxDepth is refused before it is parsed, and a "doubleValue" of -0 travels as the number on the wire but
// as the text "-0" inside, which the value codec reads back as -0.0.
class RestJson {
public:
    // Well above what any reply holds (a document nests at most 20 values, three levels each).
    static constexpr int kMaxDepth = 128;

    // A null document when the text is malformed or nested too deeply.
    static QJsonDocument parse(const QByteArray& text);
    static QByteArray serialize(const QJsonDocument& document);
};

} // namespace quorvantis::runner::firebase
