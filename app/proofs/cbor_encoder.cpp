/*
 * Writes a CborValue as CBOR bytes that depend only on its content, not on the order in which map
 * entries were inserted. Each item gets a head in its shortest form; containers then recurse
 * through appendValue. Maps encode their keys first, sort by those bytes and reject duplicates.
 * Values it does not support, and arguments out of range, throw std::invalid_argument.
 */
#include "cbor_encoder.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorvantis::proofs {

namespace {

// Heads carry at most 2^53 - 1 so that every reader, including those with only doubles, agrees on it.
constexpr std::int64_t kMaxArgument = (std::int64_t{1} << 53) - 1;

// The values are fixed by CBOR: they form the top three bits of each head byte.
enum MajorType : std::uint8_t {
    kUnsigned = 0,
    kNegative = 1,
    kBytes = 2,
    kText = 3,
    kArray = 4,
    kMap = 5,
    kTag = 6,
};

// Writes the major type and its argument in the fewest bytes. Below 24 the argument sits in the
// first byte; otherwise 24 to 27 announce 1, 2, 4 or 8 bytes. A text of 500 bytes gets 79 01 F4: 3
// << 5 is 60, plus 25 (hex 19), then 500 in two bytes.
void appendHead(QByteArray& out, MajorType major, std::int64_t argument) {
    if (argument < 0 || argument > kMaxArgument) {
        throw std::invalid_argument("CBOR : argument hors limites (" + std::to_string(argument) + ")");
    }
    const auto a = static_cast<std::uint64_t>(argument);
    const auto initial = static_cast<char>(major << 5);
    int width = 0;
    if (a < 24) {
        out.append(static_cast<char>(initial | static_cast<char>(a)));
        return;
    }
    if (a <= 0xFF) {
        out.append(static_cast<char>(initial | 24));
        width = 1;
    } else if (a <= 0xFFFF) {
        out.append(static_cast<char>(initial | 25));
        width = 2;
    } else if (a <= 0xFFFFFFFF) {
        out.append(static_cast<char>(initial | 26));
        width = 4;
    } else {
        out.append(static_cast<char>(initial | 27));
        width = 8;
    }
    // Most significant byte first, as CBOR requires.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((a >> shift) & 0xFF));
    }
}

// Declared early because appendMap and appendValue call each other.
void appendValue(QByteArray& out, const CborValue& value);

bool isValidMapKey(const CborValue& key) {
    return std::holds_alternative<std::int64_t>(key.variant()) ||
           std::holds_alternative<QString>(key.variant());
}

bool keyBytesLess(const QByteArray& a, const QByteArray& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void appendMap(QByteArray& out, const CborValue::Map& map) {
    for (const auto& entry : map) {
        if (!isValidMapKey(entry.first)) {
            throw std::invalid_argument("CBOR : clé de map entière ou texte attendue");
        }
    }
    // Keys are encoded up front because the order is defined on their bytes. The values are only
    // pointed to, so the map must stay unchanged until the loop below ends.
    std::vector<std::pair<QByteArray, const CborValue*>> encoded;
    encoded.reserve(map.size());
    for (const auto& [key, entryValue] : map) {
        encoded.emplace_back(encodeCbor(key), &entryValue);
    }
    // The length is part of the encoded key, so short text keys come first: "pq" (62 70 71)
    // precedes "pcap" (64 ...).
    std::stable_sort(encoded.begin(), encoded.end(),
                     [](const auto& a, const auto& b) { return keyBytesLess(a.first, b.first); });
    // Equal keys are neighbours after sorting, so one pass finds them. The integer 1 (01) and the
    // text "1" (61 31) differ and may both occur.
    const auto duplicate = std::adjacent_find(
        encoded.begin(), encoded.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    if (duplicate != encoded.end()) {
        throw std::invalid_argument("CBOR : clé de map dupliquée");
    }
    appendHead(out, kMap, static_cast<std::int64_t>(encoded.size()));
    for (const auto& [keyBytes, entryValue] : encoded) {
        out.append(keyBytes);
        appendValue(out, *entryValue);
    }
}

void appendValue(QByteArray& out, const CborValue& value) {
    const auto& v = value.variant();
    if (std::holds_alternative<std::nullptr_t>(v)) {
        out.append(static_cast<char>(0xF6));
    } else if (const bool* flag = std::get_if<bool>(&v)) {
        out.append(static_cast<char>(*flag ? 0xF5 : 0xF4));
    } else if (const std::int64_t* n = std::get_if<std::int64_t>(&v)) {
        if (*n >= 0) {
            appendHead(out, kUnsigned, *n);
        } else {
            // -1 - n, written as ~n so that the most negative value cannot overflow.
            appendHead(out, kNegative, ~*n);
        }
    } else if (const QByteArray* bytes = std::get_if<QByteArray>(&v)) {
        appendHead(out, kBytes, bytes->size());
        out.append(*bytes);
    } else if (const QString* text = std::get_if<QString>(&v)) {
        const QByteArray utf8 = text->toUtf8();
        // The head counts UTF-8 bytes, not characters: "é" is written as 62 C3 A9.
        appendHead(out, kText, utf8.size());
        out.append(utf8);
    } else if (const CborValue::List* list = std::get_if<CborValue::List>(&v)) {
        appendHead(out, kArray, static_cast<std::int64_t>(list->size()));
        for (const CborValue& element : *list) {
            appendValue(out, element);
        }
    } else if (const CborValue::Map* map = std::get_if<CborValue::Map>(&v)) {
        appendMap(out, *map);
    } else if (const CborTag* tag = std::get_if<CborTag>(&v)) {
        appendHead(out, kTag, tag->tag());
        appendValue(out, tag->value());
    } else {
        throw std::invalid_argument(std::string("CBOR : type non pris en charge (") + value.typeName() + ")");
    }
}

} // namespace

// The buffer is local, so a throw midway leaves the caller with no partial output.
QByteArray encodeCbor(const CborValue& value) {
    QByteArray out;
    appendValue(out, value);
    return out;
}

} // namespace quorvantis::proofs
