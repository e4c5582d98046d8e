/*
 * Starts with an empty factory, so the gate layer wants no session cover until one is set.
 */
#include "shell/root/session_cover_provider.h"

namespace quorvantis::shell {

const framework::state::StateProvider<framework::Navigator::PageFactory> sessionCoverProvider(
    "sessionCoverProvider", [](framework::state::Ref&) { return framework::Navigator::PageFactory(); },
    framework::state::Lifetime::keepAlive);

} // namespace quorvantis::shell
