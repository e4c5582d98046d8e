#pragma once

#include "notarisation/models/record_map_reader.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::web_capture {

// Reads a web-capture map where most keys are required: a missing or null required key, or a value of
// the wrong kind, fails with a format error naming the key.
class WebConstatMapReader {
public:
    // Fails unless map is a JSON object.
    explicit WebConstatMapReader(const nlohmann::ordered_json& map);

    QString text(const char* key) const;
    std::optional<QString> optionalText(const char* key) const;
    qint64 integer(const char* key) const;
    bool boolean(const char* key) const;
    const nlohmann::ordered_json& object(const char* key) const;
    const nlohmann::ordered_json& array(const char* key) const;

private:
    const nlohmann::ordered_json& required(const char* key) const;

    const nlohmann::ordered_json& m_map;
    notarisation::RecordMapReader m_reader;
};

} // namespace quorvantis::web_capture
