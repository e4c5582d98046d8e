/*
 * Converts audit events to compact JSON text and back, and maps the event types and destinations
 * to the names used in it. Reading goes in two steps: parseAuditJson recognises an audit action at
 * all, then decodeAuditEvent checks its marker and type and collects the parameters. Text that
 * does not fit comes back as an empty optional, not as an exception.
 */
#include "workspaces/audit/workspace_audit_event.h"

#include <array>

namespace quorvantis::workspaces {

using nlohmann::ordered_json;

namespace {

// Indexed by the enum's value, so the order must match WorkspaceAuditEventType: bundleMoved is 7
// and finds its name at index 7. A new type needs its name at the same position. The names are
// part of the stored JSON, so renaming one makes existing entries undecodable.
constexpr std::array<const char*, 11> kTypeNames{
    "workspaceCreated", "inviteCodeGenerated", "memberJoined",     "roleChanged",
    "memberRevoked",    "bundleAdded",         "bundleDeleted",    "bundleMoved",
    "directoryCreated", "directoryRenamed",    "directoryDeleted",
};

// A string is taken without its quotes; other values become their JSON text, so 3 gives "3" and
// true gives "true".
QString textOf(const ordered_json& value) {
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

} // namespace

QString workspaceAuditEventTypeName(WorkspaceAuditEventType type) {
    // at() throws std::out_of_range for a value beyond the table instead of reading past it.
    return QString::fromLatin1(kTypeNames.at(static_cast<std::size_t>(type)));
}

std::optional<WorkspaceAuditEventType> workspaceAuditEventTypeNamed(const QString& name) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (name == QLatin1String(kTypeNames[i])) {
            return static_cast<WorkspaceAuditEventType>(i);
        }
    }
    return std::nullopt;
}

QString auditDestinationName(AuditDestination destination) {
    switch (destination) {
    case AuditDestination::root:
        return QStringLiteral("root");
    case AuditDestination::directory:
        return QStringLiteral("directory");
    case AuditDestination::unknown:
        break;
    }
    // Also reached by a value outside the enumerators, so the function has a name for any input.
    return QStringLiteral("unknown");
}

std::optional<QString> WorkspaceAuditEvent::param(const QString& name) const {
    for (const auto& [key, value] : params) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

QString auditEventToJson(const WorkspaceAuditEvent& event) {
    ordered_json params = ordered_json::object();
    for (const auto& [key, value] : event.params) {
        // A name that occurs twice ends as one key holding the last value, whereas param() returns
        // the first.
        params[key.toStdString()] = value.toStdString();
    }
    // ordered_json writes keys in insertion order, so "qr_audit" comes first:
    // {"qr_audit":1,"type":"memberJoined","params":{}}.
    ordered_json action = ordered_json::object();
    action["qr_audit"] = 1;
    action["type"] = workspaceAuditEventTypeName(event.type).toStdString();
    action["params"] = std::move(params);
    return QString::fromStdString(action.dump());
}

std::optional<ordered_json> parseAuditJson(const QString& text) {
    // Spares plain sentences the parser. The brace must be the very first character; even a
    // leading space makes the text count as plain.
    if (!text.startsWith(QLatin1Char('{'))) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    ordered_json decoded = ordered_json::parse(text.toStdString(), nullptr, false);
    if (!decoded.is_object() || !decoded.contains("qr_audit")) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<WorkspaceAuditEvent> decodeAuditEvent(const QString& text) {
    const std::optional<ordered_json> action = parseAuditJson(text);
    if (!action) {
        return std::nullopt;
    }
    const ordered_json& flag = action->at("qr_audit");
    // The type is tested before the value is read, so 1.0, "1" and true are refused along with
    // other integers.
    if (!flag.is_number_integer() || flag.get<std::int64_t>() != 1) {
        return std::nullopt;
    }
    const auto type = action->find("type");
    if (type == action->end() || !type->is_string()) {
        return std::nullopt;
    }
    const auto named = workspaceAuditEventTypeNamed(QString::fromStdString(type->get<std::string>()));
    if (!named) {
        return std::nullopt;
    }
    WorkspaceAuditEvent event{*named, {}};
    const auto params = action->find("params");
    // Missing or non-object parameters do not spoil the event; it is returned with an empty list.
    if (params != action->end() && params->is_object()) {
        for (const auto& [key, value] : params->items()) {
            if (!value.is_null()) {
                event.params.emplace_back(QString::fromStdString(key), textOf(value));
            }
        }
    }
    return event;
}

} // namespace quorvantis::workspaces
