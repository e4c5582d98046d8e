#pragma once

#include "cbor_tag.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quorvantis::proofs {

// A value handed to the CBOR encoder. It can also hold kinds the encoder refuses (floating-point
// numbers, maps with keys of any kind), so that a tree built from outside data fails with a clear
// error instead of being silently converted.
class CborValue {
public:
    using List = std::vector<CborValue>;
    // Entries in insertion order; the encoder sorts them.
    using Map = std::vector<std::pair<CborValue, CborValue>>;
    using Variant =
        std::variant<std::nullptr_t, bool, std::int64_t, double, QByteArray, QString, List, Map, CborTag>;

    CborValue()
        : m_value(nullptr) {}
    CborValue(std::nullptr_t)
        : m_value(nullptr) {}
    CborValue(bool value)
        : m_value(value) {}
    // Unsigned 64-bit integers are left out: those above the signed range could not be held.
    template <std::integral T>
    requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)))
        CborValue(T value)
        : m_value(static_cast<std::int64_t>(value)) {}
    CborValue(double value)
        : m_value(value) {}
    // Bytes: a CBOR byte string.
    CborValue(QByteArray bytes)
        : m_value(std::move(bytes)) {}
    // Text: a CBOR text string.
    CborValue(QString text)
        : m_value(std::move(text)) {}
    CborValue(const char* utf8Text)
        : m_value(QString::fromUtf8(utf8Text)) {}
    CborValue(List list)
        : m_value(std::move(list)) {}
    CborValue(Map map)
        : m_value(std::move(map)) {}
    CborValue(CborTag tag)
        : m_value(std::move(tag)) {}

    const Variant& variant() const { return m_value; }

    // The name of the kind held, as error messages show it.
    const char* typeName() const;

private:
    Variant m_value;
};

} // namespace quorvantis::proofs
