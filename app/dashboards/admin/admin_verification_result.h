#pragma once

namespace quorvantis::dashboards {

// What the backend said of a re-verification code.
struct AdminVerificationResult {
    enum class Outcome { accepted, rejected, locked, notAdministrator, unavailable };

    Outcome outcome = Outcome::unavailable;
    // With locked: how long until the next try, in whole minutes (at least 1).
    int lockedMinutes = 0;
};

} // namespace quorvantis::dashboards
