#include "signed_in_uid_reader.h"

#include "session_providers.h"

namespace quorvantis::auth {

std::function<std::optional<QString>()> signedInUidReader(framework::state::Ref ref) {
    // The container, not the ref: a service made by a provider that nobody watches outlives the provider's
    // element (it is disposed once read), and a run that asks later must still get an answer.
    framework::state::ProviderContainer* container = &ref.container();
    return [container]() -> std::optional<QString> {
        const auto* user = container->read(authStateProvider).valueOrNull();
        if (user == nullptr || !user->has_value()) {
            return std::nullopt;
        }
        return (*user)->uid;
    };
}

} // namespace quorvantis::auth
