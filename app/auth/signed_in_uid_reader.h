#pragma once

#include "state/ref.h"

#include <QString>
#include <functional>
#include <optional>

namespace quorvantis::auth {

// A reader of who the authentication stream says is signed in now; nobody while it has not said yet.
// Services keep it to ask at the moment they act, not when they were made; it asks the provider's container,
// so it keeps answering after the provider that made it was disposed.
std::function<std::optional<QString>()> signedInUidReader(framework::state::Ref ref);

} // namespace quorvantis::auth
