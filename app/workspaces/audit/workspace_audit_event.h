#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace quorvantis::workspaces {

enum class WorkspaceAuditEventType {
    workspaceCreated,
    inviteCodeGenerated,
    memberJoined,
    roleChanged,
    memberRevoked,
    bundleAdded,
    bundleDeleted,
    bundleMoved,
    directoryCreated,
    directoryRenamed,
    directoryDeleted,
};

// Where a moved proof went, written by name.
enum class AuditDestination { root, directory, unknown };

// The name the action JSON and the translation keys use.
QString workspaceAuditEventTypeName(WorkspaceAuditEventType type);
std::optional<WorkspaceAuditEventType> workspaceAuditEventTypeNamed(const QString& name);
QString auditDestinationName(AuditDestination destination);

// One administrative action: its type and text parameters, in their order.
struct WorkspaceAuditEvent {
    using Parameters = std::vector<std::pair<QString, QString>>;

    WorkspaceAuditEventType type = WorkspaceAuditEventType::workspaceCreated;
    Parameters params;

    // The value of a parameter, none when absent.
    std::optional<QString> param(const QString& name) const;

    bool operator==(const WorkspaceAuditEvent&) const = default;
};

// {"qr_audit":1,"type":...,"params":{...}} without spaces.
QString auditEventToJson(const WorkspaceAuditEvent& event);
// The decoded object when the text starts with "{", is a JSON object and has "qr_audit"; else none.
std::optional<nlohmann::ordered_json> parseAuditJson(const QString& text);
// The event when "qr_audit" is the integer 1 and "type" names an event type exactly; else none.
// Parameters whose value is null are left out; the others become texts.
std::optional<WorkspaceAuditEvent> decodeAuditEvent(const QString& text);

} // namespace quorvantis::workspaces
