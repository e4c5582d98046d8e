#pragma once

namespace quorvantis::verification {

// Where the decryption of the imported file stands.
enum class DecryptPhase { idle, decrypting, done, error };

} // namespace quorvantis::verification
