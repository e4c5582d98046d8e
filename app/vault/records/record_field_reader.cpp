/*
 * Turns entries of a CBOR map or a JSON object into Qt values, with the same rules for both
 * formats. The text methods only add a fallback to optionalText, and the JSON methods first pass
 * their argument through object, so a non-object fails before any key is looked up. A field of the
 * wrong kind goes to wrongKind, which throws.
 */
#include "vault/records/record_field_reader.h"

#include "errors/type_error.h"

namespace quorvantis::vault {

namespace {

[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw framework::TypeError(QStringLiteral("Champ « %1 » : %2 attendu.")
                                   .arg(QString::fromLatin1(key), QString::fromUtf8(expected)));
}

// The pointer refers into map, so it is valid only while map lives; find gives end for a missing
// key, which is tested before the entry is read.
const nlohmann::ordered_json* present(const nlohmann::ordered_json& map, const char* key) {
    const auto entry = map.find(key);
    return entry == map.end() || entry->is_null() ? nullptr : &*entry;
}

} // namespace

std::optional<QString> RecordFieldReader::optionalText(const QCborMap& data, const char* key) {
    const QCborValue value = data.value(QLatin1String(key));
    // QCborMap::value gives an undefined value for a missing key, so absence and an explicit null
    // meet here.
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        wrongKind(key, "texte");
    }
    return value.toString();
}

QString RecordFieldReader::text(const QCborMap& data, const char* key, const QString& fallback) {
    // Only nullopt takes the fallback; a stored empty text comes back empty.
    return optionalText(data, key).value_or(fallback);
}

qint64 RecordFieldReader::integer(const QCborMap& data, const char* key, qint64 fallback) {
    const QCborValue value = data.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    // The CBOR type decides, not the number: 3 passes, but 3.0 held as a double fails.
    if (!value.isInteger()) {
        wrongKind(key, "entier");
    }
    return value.toInteger();
}

const nlohmann::ordered_json& RecordFieldReader::object(const nlohmann::ordered_json& map) {
    if (!map.is_object()) {
        throw framework::TypeError(QStringLiteral("Enregistrement illisible : objet JSON attendu."));
    }
    return map;
}

std::optional<QString> RecordFieldReader::optionalText(const nlohmann::ordered_json& map, const char* key) {
    const auto* value = present(object(map), key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "texte");
    }
    return QString::fromStdString(value->get<std::string>());
}

QString RecordFieldReader::text(const nlohmann::ordered_json& map, const char* key, const QString& fallback) {
    return optionalText(map, key).value_or(fallback);
}

QStringList RecordFieldReader::texts(const nlohmann::ordered_json& map, const char* key) {
    const auto* value = present(object(map), key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_array()) {
        wrongKind(key, "liste de textes");
    }
    QStringList list;
    for (const auto& element : *value) {
        // A null element fails as well, and one bad element throws away the whole list.
        if (!element.is_string()) {
            wrongKind(key, "liste de textes");
        }
        list.append(QString::fromStdString(element.get<std::string>()));
    }
    return list;
}

} // namespace quorvantis::vault
