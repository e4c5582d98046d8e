#pragma once

#include "local_auth/local_auth_plugin.h"
#include "pam_matrix.h"
#include "platform/local_verification_client.h"
#include "quorvantis/channels/binary_messenger.h"

namespace quorvantis::testing {

// The module's local verification over the real local-auth plugin and a PAM of the test's own, in which
// the session's user has password (pam_wrapper only: see PamMatrix::active). The plugin sits on the host
// end of a channel pair, the client on the module's end.
class PamLocalVerification {
public:
    PamLocalVerification(QvMessengerRef hostEnd, channels::BinaryMessenger& moduleEnd,
                         const QString& password)
        : m_plugin(hostEnd)
        , m_client(moduleEnd) {
        // The plugin asks PAM nothing before the module's first question.
        m_pam.setPassword(password);
    }

    PamMatrix& matrix() { return m_pam; }
    framework::LocalVerification* client() { return &m_client; }

private:
    PamMatrix m_pam;
    runner::LocalAuthPlugin m_plugin;
    framework::LocalVerificationClient m_client;
};

} // namespace quorvantis::testing
