/*
 * Puts a presence check in front of RecordMapReader: the required readers go through required
 * first, then take the typed value. optionalText skips that check, so an absent key is no error
 * there.
 */
#include "web_capture/models/web_constat_map_reader.h"

#include "errors/format_error.h"

namespace quorvantis::web_capture {

using framework::FormatError;

// Keeps a reference to the map and copies nothing, so the caller's map must outlive this reader
// and the references that object and array return.
WebConstatMapReader::WebConstatMapReader(const nlohmann::ordered_json& map)
    : m_map(map)
    , m_reader(map) {}

const nlohmann::ordered_json& WebConstatMapReader::required(const char* key) const {
    const auto entry = m_map.find(key);
    if (entry == m_map.end() || entry->is_null()) {
        throw FormatError(QStringLiteral("Champ « %1 » manquant.").arg(QString::fromLatin1(key)));
    }
    return *entry;
}

QString WebConstatMapReader::text(const char* key) const {
    // Throws before the dereference below can meet a missing or null key.
    required(key);
    return *m_reader.optionalText(key);
}

std::optional<QString> WebConstatMapReader::optionalText(const char* key) const {
    return m_reader.optionalText(key);
}

qint64 WebConstatMapReader::integer(const char* key) const {
    required(key);
    return *m_reader.optionalInteger(key);
}

bool WebConstatMapReader::boolean(const char* key) const {
    required(key);
    // The false default is never used for an absent key, as required has already thrown.
    return m_reader.boolean(key, false);
}

const nlohmann::ordered_json& WebConstatMapReader::object(const char* key) const {
    const auto& value = required(key);
    if (!value.is_object()) {
        throw FormatError(QStringLiteral("Champ « %1 » : objet attendu.").arg(QString::fromLatin1(key)));
    }
    return value;
}

const nlohmann::ordered_json& WebConstatMapReader::array(const char* key) const {
    const auto& value = required(key);
    if (!value.is_array()) {
        throw FormatError(QStringLiteral("Champ « %1 » : liste attendue.").arg(QString::fromLatin1(key)));
    }
    return value;
}

} // namespace quorvantis::web_capture
