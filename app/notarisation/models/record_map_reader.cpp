/*
 * Gives typed access to the fields of a JSON object. Each getter goes through present, which
 * treats a missing key and a null alike, then checks the kind before converting, so a wrong value
 * throws instead of being coerced.
 */
#include "notarisation/models/record_map_reader.h"

#include "errors/format_error.h"

#include <limits>

namespace quorvantis::notarisation {

using framework::FormatError;

namespace {

// Never returns, so the getters can convert right after their check. The expected kind is decoded
// as UTF-8 because "booléen" is not ASCII.
[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw FormatError(QStringLiteral("Champ « %1 » : %2 attendu.")
                          .arg(QString::fromLatin1(key), QString::fromUtf8(expected)));
}

} // namespace

// Keeps a reference, not a copy: the map must outlive the reader, and a temporary must not be
// passed to a reader that is kept.
RecordMapReader::RecordMapReader(const nlohmann::ordered_json& map)
    : m_map(map) {
    if (!map.is_object()) {
        throw FormatError(QStringLiteral("Enregistrement illisible : objet JSON attendu."));
    }
}

// The pointer leads into the caller's map and holds only while that map is unchanged.
const nlohmann::ordered_json* RecordMapReader::present(const char* key) const {
    const auto entry = m_map.find(key);
    if (entry == m_map.end() || entry->is_null()) {
        return nullptr;
    }
    return &*entry;
}

QString RecordMapReader::text(const char* key, const QString& fallback) const {
    return optionalText(key).value_or(fallback);
}

std::optional<QString> RecordMapReader::optionalText(const char* key) const {
    const auto* value = present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "texte");
    }
    return QString::fromStdString(value->get<std::string>());
}

qint64 RecordMapReader::integer(const char* key, qint64 fallback) const {
    return optionalInteger(key).value_or(fallback);
}

std::optional<qint64> RecordMapReader::optionalInteger(const char* key) const {
    const auto* value = present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // The parser stores non-negative whole numbers as unsigned, so these are checked against the
    // signed limit first. Without that, 9223372036854775808 would wrap to a negative number; here
    // it is refused.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            wrongKind(key, "entier");
        }
        return static_cast<qint64>(value->get<std::uint64_t>());
    }
    // Negative whole numbers pass here; 5.0 is stored as floating point and is refused.
    if (!value->is_number_integer()) {
        wrongKind(key, "entier");
    }
    return value->get<std::int64_t>();
}

double RecordMapReader::real(const char* key, double fallback) const {
    const auto* value = present(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        wrongKind(key, "nombre");
    }
    return value->get<double>();
}

bool RecordMapReader::boolean(const char* key, bool fallback) const {
    const auto* value = present(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        wrongKind(key, "booléen");
    }
    return value->get<bool>();
}

} // namespace quorvantis::notarisation
