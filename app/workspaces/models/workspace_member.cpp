/*
 * Converts a member's document to and from CBOR, with the wrapped master key passed through
 * untouched. Missing fields take defaults on reading, and writing then stores most of those
 * defaults as explicit values.
 */
#include "workspaces/models/workspace_member.h"

#include "vault/records/record_field_reader.h"
#include "workspaces/models/workspace_field_reader.h"

namespace quorvantis::workspaces {

using vault::RecordFieldReader;

WorkspaceMember workspaceMemberFromMap(const QCborMap& data) {
    WorkspaceMember member;
    member.uid = RecordFieldReader::text(data, "uid");
    member.email = RecordFieldReader::text(data, "email");
    member.displayName = RecordFieldReader::optionalText(data, "displayName");
    // The missing role is filled in as text before parsing, so it takes the same path as a stored
    // one and lands on the least surprising value, viewer.
    member.role = workspaceRoleFromString(RecordFieldReader::text(data, "role", QStringLiteral("VIEWER")));
    member.encryptedWmk = RecordFieldReader::text(data, "encryptedWmk");
    member.wmkVersion = RecordFieldReader::integer(data, "wmkVersion", 1);
    // The two dates differ in strictness: joinedAt falls back to the epoch when absent and throws
    // on a wrong kind, while lastActiveAt simply stays unset in both cases.
    member.joinedAt = WorkspaceFieldReader::date(data, "joinedAt");
    member.lastActiveAt = WorkspaceFieldReader::optionalDate(data, "lastActiveAt");
    // Only an explicit false marks a member as not approved; a document without the key counts as
    // approved.
    member.isApproved = WorkspaceFieldReader::boolean(data, "isApproved", true);
    return member;
}

QCborMap workspaceMemberToMap(const WorkspaceMember& member) {
    QCborMap map;
    map.insert(QStringLiteral("uid"), member.uid);
    map.insert(QStringLiteral("email"), member.email);
    // An unset name or activity date is left out of the map, so it reads back as unset.
    if (member.displayName) {
        map.insert(QStringLiteral("displayName"), *member.displayName);
    }
    map.insert(QStringLiteral("role"), workspaceRoleToString(member.role));
    map.insert(QStringLiteral("encryptedWmk"), member.encryptedWmk);
    map.insert(QStringLiteral("wmkVersion"), member.wmkVersion);
    map.insert(QStringLiteral("joinedAt"), timestampValueOf(member.joinedAt));
    if (member.lastActiveAt) {
        map.insert(QStringLiteral("lastActiveAt"), timestampValueOf(*member.lastActiveAt));
    }
    map.insert(QStringLiteral("isApproved"), member.isApproved);
    return map;
}

} // namespace quorvantis::workspaces
