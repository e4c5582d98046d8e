#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// GoogleTest shows Qt values in failure messages as text (QString) and hex (QByteArray) instead of raw
// bytes; found by argument-dependent lookup, so this header must be included where the values are compared.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << "hex "
         << (bytes.size() > 96 ? bytes.first(96).toHex().toStdString() + "..." : bytes.toHex().toStdString())
         << " (" << bytes.size() << " bytes)";
}
