#pragma once

class QFrame;

namespace quorvantis::verification {

// The look of every card of the universal verifier: white, rounded, with a thin border that is pale red
// for error, else pale green for success, else neutral grey.
void verifierCardDecoration(QFrame& card, bool success = false, bool error = false);

} // namespace quorvantis::verification
