#pragma once

namespace quorvantis::shell {

// Shows the billing entries of every subsystem; on in every build.
inline constexpr bool billingEnabled = true;

} // namespace quorvantis::shell
