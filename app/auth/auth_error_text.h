#pragma once

#include "localisation/localisation.h"

#include <QString>
#include <exception>

namespace quorvantis::auth {

// The texts shown for the hosted authentication's refusals, by the plugin's code: what the user reads
// instead of the code and the service's message, which are for developers.
class AuthErrorText {
public:
    // The text of a code; a code without a text of its own gets the fallback's, never itself.
    static QString forCode(const QString& code, const framework::Localisation& localisation,
                           const char* fallbackKey = genericKey);
    // A hosted refusal as forCode says, any other failure in its text form.
    static QString forFailure(const std::exception& error, const framework::Localisation& localisation,
                              const char* fallbackKey = genericKey);

    static constexpr const char* genericKey = "errors.generic";
};

} // namespace quorvantis::auth
