#pragma once

#include <QCborMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::vault {

// Reads the fields of a cloud record (a document's data) or of its decrypted JSON object: an absent or
// null field gives the default, a field of the wrong kind fails with a type error naming it.
class RecordFieldReader {
public:
    static QString text(const QCborMap& data, const char* key, const QString& fallback = {});
    static std::optional<QString> optionalText(const QCborMap& data, const char* key);
    static qint64 integer(const QCborMap& data, const char* key, qint64 fallback);

    // Fails unless map is a JSON object.
    static const nlohmann::ordered_json& object(const nlohmann::ordered_json& map);
    static QString text(const nlohmann::ordered_json& map, const char* key, const QString& fallback = {});
    static std::optional<QString> optionalText(const nlohmann::ordered_json& map, const char* key);
    // Every element must be a text.
    static QStringList texts(const nlohmann::ordered_json& map, const char* key);
};

} // namespace quorvantis::vault
