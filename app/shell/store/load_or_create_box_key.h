#pragma once

#include "platform/secure_storage.h"

#include <QByteArray>
#include <QCoroTask>

namespace quorvantis::shell {

// The secure-storage entry that holds the local box's key, as base64url with padding.
inline constexpr char kBoxKeyEntry[] = "quorvantis_hive_key";

// Returns the box key kept in secure storage, or makes, saves and returns a new one. A new key is made
// only when no key is stored and no box exists yet (boxExists false): replacing the key of an existing
// box would make its data unreadable, so an unreadable key, a missing key beside an existing box, and a
// new key that cannot be saved all fail with an AppException instead. A locked or missing system keyring
// fails with KeyringUnavailableError, whether reading or saving: the data is intact, and the same call
// succeeds once the keyring is open.
QCoro::Task<QByteArray> loadOrCreateBoxKey(framework::SecureStorage& storage, bool boxExists);

} // namespace quorvantis::shell
