#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace quorvantis::notarisation::detail {

// One row of a level enumeration: the value, its name and its stored code.
template <typename Level> struct LevelRow {
    Level value;
    const char* name;
    const char* code;
};

template <typename Level> const LevelRow<Level>& rowOf(std::span<const LevelRow<Level>> rows, Level level) {
    for (const auto& row : rows) {
        if (row.value == level) {
            return row;
        }
    }
    return rows.back();
}

template <typename Level>
Level levelFromCode(std::span<const LevelRow<Level>> rows, const std::optional<QString>& text,
                    Level fallback) {
    if (!text) {
        return fallback;
    }
    for (const auto& row : rows) {
        if (*text == QLatin1String(row.code)) {
            return row.value;
        }
    }
    return fallback;
}

// The text under key in a reply object, only when it is one of the codes.
template <typename Level>
std::optional<QString> codeInReply(std::span<const LevelRow<Level>> rows, const nlohmann::ordered_json& reply,
                                   const char* key) {
    if (!reply.is_object()) {
        return std::nullopt;
    }
    const auto entry = reply.find(key);
    if (entry == reply.end() || !entry->is_string()) {
        return std::nullopt;
    }
    const QString text = QString::fromStdString(entry->get<std::string>());
    for (const auto& row : rows) {
        if (text == QLatin1String(row.code)) {
            return text;
        }
    }
    return std::nullopt;
}

} // namespace quorvantis::notarisation::detail
