#include "signed_in_uid_reader.h"

#include "session_providers.h"

namespace quorvantis::auth {

std::function<std::optional<QString>()> signedInUidReader(framework::state::Ref ref) {
    return [ref]() mutable -> std::optional<QString> {
        const auto* user = ref.read(authStateProvider).valueOrNull();
        if (user == nullptr || !user->has_value()) {
            return std::nullopt;
        }
        return (*user)->uid;
    };
}

} // namespace quorvantis::auth
