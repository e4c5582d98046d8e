#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// Reads the fields of a record map: an absent or null key gives the default, a value of the wrong kind
// fails with a format error naming the key.
class RecordMapReader {
public:
    // Fails unless map is a JSON object.
    explicit RecordMapReader(const nlohmann::ordered_json& map);

    QString text(const char* key, const QString& fallback) const;
    std::optional<QString> optionalText(const char* key) const;
    // Whole numbers only: a number with a decimal point is the wrong kind.
    qint64 integer(const char* key, qint64 fallback) const;
    std::optional<qint64> optionalInteger(const char* key) const;
    // Any number; a whole one is widened.
    double real(const char* key, double fallback) const;
    bool boolean(const char* key, bool fallback) const;

private:
    const nlohmann::ordered_json* present(const char* key) const;

    const nlohmann::ordered_json& m_map;
};

} // namespace quorvantis::notarisation
