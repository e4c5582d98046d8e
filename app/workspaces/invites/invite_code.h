#pragma once

#include <QString>

namespace quorvantis::workspaces {

// The 32 symbols of an invite code: capitals without I and O, digits 2 to 9.
inline constexpr char kInviteCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// 16 symbols of the secure random generator in four groups of four joined by "-".
QString generateInviteCode();
// Without any "-", upper-cased; nothing else changes.
QString normaliseInviteCode(const QString& code);
// Lower-case hex SHA-256 of the normal form: the id of the invite document.
QString hashInviteCode(const QString& code);
// Lower-case hex SHA-256 of the join label followed by the normal form: the joiner's proof of the code.
QString computeJoinToken(const QString& code);
// Lower-case hex SHA-256 of the join token's text, which the workspace keeps to check join tokens.
QString computeInviteJoinHash(const QString& code);

} // namespace quorvantis::workspaces
