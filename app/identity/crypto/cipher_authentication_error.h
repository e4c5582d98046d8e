#pragma once

#include "errors/app_exception.h"

namespace quorvantis::identity {

// AES-GCM found a tag that does not match: a wrong key or altered bytes.
class CipherAuthenticationError : public framework::AppException {
public:
    CipherAuthenticationError()
        : AppException(
              QStringLiteral("Échec de l'authentification AES-GCM : clé incorrecte ou données altérées.")) {}
};

} // namespace quorvantis::identity
