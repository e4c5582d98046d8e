#pragma once

#include "localisation/localisation.h"

#include <QString>
#include <optional>

namespace quorvantis::auth {

// The texts shown for the hosted authentication's refusals that the user can act on, by the plugin's code.
class AuthErrorText {
public:
    // Nothing for a code without a text of its own: the caller keeps its own wording then.
    static std::optional<QString> forCode(const QString& code, const framework::Localisation& localisation);
};

} // namespace quorvantis::auth
