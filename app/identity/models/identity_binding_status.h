#pragma once

namespace quorvantis::identity {

// The verdict on the stored recovery phrase for the signed-in account; never stored or sent.
enum class IdentityBindingStatus {
    // No verdict: a document of another version, or a read or computation that failed.
    unknown,
    // The phrase is the account's (or opens its data, and the binding was written).
    matches,
    // The account is bound to another phrase, or holds data that the phrase does not open.
    mismatch,
    // Neither a document nor encrypted data to test.
    unbound,
};

} // namespace quorvantis::identity
