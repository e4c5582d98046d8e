#pragma once

#include "shell/store/load_or_create_box_key.h"

#include <array>

namespace quorvantis::shell {

// The one box of the local store, "<name>.qvbox" in the documents folder.
inline constexpr char kSecureVaultBoxName[] = "quorvantis_secure_vault";

// The secure-storage entry of the signed-in session.
inline constexpr char kSessionEntry[] = "auth_session";

// Every secure-storage entry this application writes; a storage reset deletes these and nothing else,
// since the credential store is shared with other programs.
inline constexpr std::array<const char*, 9> kOwnSecureStorageEntries{kBoxKeyEntry,
                                                                     "has_completed_onboarding",
                                                                     "onboarding_role",
                                                                     "onboarding_need",
                                                                     "onboarding_commitment",
                                                                     "pending_first_action",
                                                                     "email",
                                                                     "password",
                                                                     kSessionEntry};

} // namespace quorvantis::shell
