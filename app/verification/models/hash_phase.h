#pragma once

namespace quorvantis::verification {

// Where the import and fingerprint of a file stands.
enum class HashPhase { idle, computing, done, error };

} // namespace quorvantis::verification
