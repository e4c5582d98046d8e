#pragma once

namespace quorvantis::web_capture {

// Where a capture stands; the capture screen picks its panel by this order (the first two show the audit).
enum class WebConstatPhase { initial, auditing, navigating, finalizing, done, error };

} // namespace quorvantis::web_capture
