#pragma once

namespace quorvantis::shell {

// How the service took a support report.
enum class SupportSubmitResult { sent, invalid, rateLimited, failed };

} // namespace quorvantis::shell
