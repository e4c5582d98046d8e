#pragma once

#include <QStringList>

namespace quorvantis::identity {

// One word the verification asks for: its place in the phrase (from 0) and the words offered for it, in
// the order shown, the right one among them.
struct VerificationChallenge {
    int position = 0;
    QStringList candidates;

    bool operator==(const VerificationChallenge&) const = default;
};

} // namespace quorvantis::identity
