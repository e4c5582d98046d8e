#pragma once

#include "notarisation/models/record_map_reader.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::billing {

// Reads one object of the billing reply: an absent or null key gives the default, a value of another
// kind makes the reply unreadable (a format error naming the key).
class BillingFieldReader {
public:
    // Fails unless map is a JSON object.
    explicit BillingFieldReader(const nlohmann::ordered_json& map);

    QString text(const char* key, const QString& fallback) const { return m_fields.text(key, fallback); }
    std::optional<QString> optionalText(const char* key) const { return m_fields.optionalText(key); }
    // Whole numbers only: 1024.5, and 1024.0 as the reply writes it, are the wrong kind.
    qint64 integer(const char* key, qint64 fallback) const { return m_fields.integer(key, fallback); }
    std::optional<qint64> optionalInteger(const char* key) const;
    // Any number; a whole one is widened.
    double real(const char* key, double fallback) const;
    bool boolean(const char* key, bool fallback) const;

    // Keys the records drop but whose kind still decides whether the reply is readable.
    void requireTextOrAbsent(const char* key) const { m_fields.optionalText(key); }
    void requireIntegerOrAbsent(const char* key) const { optionalInteger(key); }

private:
    const nlohmann::ordered_json* present(const char* key) const;

    const nlohmann::ordered_json& m_map;
    notarisation::RecordMapReader m_fields;
};

} // namespace quorvantis::billing
