#pragma once

#include "pam_library.h"
#include "secret_buffer.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace quorvantis::runner {

// One user's verification through one PAM service, as a screen locker does it: the service's auth stack,
// then its account stack. Every call blocks (PAM may wait, pam_faildelay for one), so callers keep it off
// the interface thread. Where no file of the service is installed, PAM applies the system's "other" policy.
class PamAuthenticator {
public:
    static constexpr char kService[] = "quorvantis";
    static constexpr char kLibrary[] = "libpam.so.0";

    enum class Outcome { passed, refused, cancelled, unavailable };
    // Asked for each answer PAM wants: writes the secret into the buffer and returns true, or returns false
    // when the person cancelled.
    using SecretSource = std::function<bool(SecretBuffer& secret)>;

    PamAuthenticator(QString service, QString user, const std::string& library = kLibrary);
    // The desktop session's own user, through the "quorvantis" service.
    static PamAuthenticator forSessionUser();

    const QString& user() const { return m_user; }

    // Whether PAM can verify the user: the service starts, the account stack accepts the account, and the
    // auth stack asks for a secret (it is not denied outright, and not passed without one). The probe
    // answers no secret, so nothing is checked and nothing is sent. A locked password looks like any other
    // here (pam_unix asks for it all the same): only an attempt tells, which is why the unlock screen
    // offers the account's password after one that did not pass.
    bool canVerify() const;
    // One pass through the stacks with the secrets the source writes into the caller's buffer, which is
    // wiped as soon as PAM has its copy. Passed only when a secret was asked: a stack that passes without
    // one verifies nothing.
    Outcome attempt(const SecretSource& source, SecretBuffer& secret) const;

private:
    std::shared_ptr<const PamLibrary> m_library;
    QString m_service;
    QString m_user;
};

} // namespace quorvantis::runner
