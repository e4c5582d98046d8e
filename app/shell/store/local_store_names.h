#pragma once

#include "shell/store/load_or_create_box_key.h"

#include <array>

namespace quorvantis::shell {

// The one box of the local store, "<name>.qvbox" in the documents folder.
inline constexpr char kSecureVaultBoxName[] = "quorvantis_secure_vault";

// Every secure-storage entry this application writes; a storage reset deletes these and nothing else,
// since the credential store is shared with other programs. The hosted session is not among them: its
// plugin keeps it under a service of its own, and the reset signs it out through that plugin.
inline constexpr std::array<const char*, 8> kOwnSecureStorageEntries{kBoxKeyEntry,
                                                                     "has_completed_onboarding",
                                                                     "onboarding_role",
                                                                     "onboarding_need",
                                                                     "onboarding_commitment",
                                                                     "pending_first_action",
                                                                     "email",
                                                                     "password"};

} // namespace quorvantis::shell
