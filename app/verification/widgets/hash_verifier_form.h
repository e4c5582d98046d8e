#pragma once

#include <QString>

namespace quorvantis::verification {

// Which layout of the hash verifier a step is drawn for; the steps differ in a few details.
enum class HashVerifierForm { desktop, mobile };

// The start of every object name in that layout.
inline QString formPrefix(HashVerifierForm form) {
    return form == HashVerifierForm::desktop ? QStringLiteral("hashVerifierDesktop")
                                             : QStringLiteral("hashVerifierMobile");
}

} // namespace quorvantis::verification
