/*
 * Reads typed values out of one JSON object, treating an absent key and a null alike. The map is
 * kept by reference and must outlive the reader.
 */
#include "billing/billing_field_reader.h"

#include "errors/format_error.h"

namespace quorvantis::billing {

using framework::FormatError;

namespace {

// The kind is decoded as UTF-8 because "booléen" has an accent.
[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw FormatError(QStringLiteral("Champ « %1 » : %2 attendu.")
                          .arg(QString::fromLatin1(key), QString::fromUtf8(expected)));
}

} // namespace

BillingFieldReader::BillingFieldReader(const nlohmann::ordered_json& map)
    : m_map(map)
    , m_fields(map) {}

const nlohmann::ordered_json* BillingFieldReader::present(const char* key) const {
    const auto entry = m_map.find(key);
    if (entry == m_map.end() || entry->is_null()) {
        return nullptr;
    }
    return &*entry;
}

// Presence is checked first, so the 0 passed on is never the result of a missing key: a stored 0
// gives 0, a null gives none.
std::optional<qint64> BillingFieldReader::optionalInteger(const char* key) const {
    if (present(key) == nullptr) {
        return std::nullopt;
    }
    return m_fields.integer(key, 0);
}

double BillingFieldReader::real(const char* key, double fallback) const {
    const auto* value = present(key);
    if (value == nullptr) {
        return fallback;
    }
    // Whole numbers pass too: 3 gives 3.0, while "3" in quotes throws.
    if (!value->is_number()) {
        wrongKind(key, "nombre");
    }
    return value->get<double>();
}

bool BillingFieldReader::boolean(const char* key, bool fallback) const {
    const auto* value = present(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        wrongKind(key, "booléen");
    }
    return value->get<bool>();
}

} // namespace quorvantis::billing
