/*
 * Checks the identity providers over an in-memory box: the box has to be supplied by an override,
 * and the values derived from the stored phrase are computed again after an invalidation. The
 * phrase is saved through the identity service, and the key is compared with one derived
 * separately.
 */
#include "../../support/await_task.h"
#include "identity_providers.h"
#include "shell/store/memory_box.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"
#include "state/settled_value.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace quorvantis;
using framework::state::ProviderContainer;
using framework::state::settledValue;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

const QString kPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

TEST(IdentityProviders, TheBoxMustComeFromTheRootScopesOverride) {
    ProviderContainer bare;
    try {
        bare.read(shell::secureBoxStoreProvider);
        FAIL() << "the box store was built without a box";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "[SECURITY] secureBoxProvider must be overridden in main()");
    }
}

TEST(IdentityProviders, FollowTheStoredPhraseOnceInvalidated) {
    // Handed over as a plain pointer, so it is declared before the container and outlives it.
    shell::MemoryBox box;
    ProviderContainer container({shell::secureBoxProvider.overrideWithValue(&box)});

    EXPECT_FALSE(awaitTask(settledValue(container, identity::hasSovereignIdentityProvider)));
    EXPECT_EQ(awaitTask(settledValue(container, identity::pqcPublicKeyProvider)), std::nullopt);

    // Saved in capitals with blanks around it, yet the expected key comes from the plain phrase,
    // so both forms have to give the same key.
    awaitTask(
        container.read(identity::identityServiceProvider)->saveUserMnemonic("  " + kPhrase.toUpper() + " "));
    // Both values were settled without a phrase above. Each is invalidated separately, since
    // saving is not relied on to refresh them.
    container.invalidate(identity::hasSovereignIdentityProvider);
    container.invalidate(identity::pqcPublicKeyProvider);

    EXPECT_TRUE(awaitTask(settledValue(container, identity::hasSovereignIdentityProvider)));
    const auto expected = awaitTask(identity::PqcService().derivePqcKeyPair(kPhrase)).publicKey;
    EXPECT_EQ(awaitTask(settledValue(container, identity::pqcPublicKeyProvider)), expected);
    // Two reads give the same service instance.
    EXPECT_EQ(container.read(identity::pqcServiceProvider), container.read(identity::pqcServiceProvider));
}

} // namespace QV_UNIT_ID
} // namespace
