#pragma once

#include "navigation/navigator.h"
#include "state/provider.h"

namespace quorvantis::auth {

// The page of the public proof verifier that the login screen opens for visitors without an account. Until
// the verifier is part of the module it is a placeholder with a way back; the root scope gives the real one.
extern const framework::state::Provider<framework::Navigator::PageFactory> publicVerifierPageProvider;

} // namespace quorvantis::auth
