/*
 * Ties the FAQ load to the state container: the provider reads the store from its own provider and
 * hands it to loadFaqItems.
 */
#include "shell/help/help_providers.h"

#include "hosted/documents/firebase_firestore_provider.h"
#include "shell/help/load_faq_items.h"

namespace quorvantis::shell {

const framework::state::FutureProvider<QList<FaqItem>> faqProvider(
    "faqProvider",
    [](framework::state::Ref& ref) {
        return loadFaqItems(*ref.read(framework::documents::firebaseFirestoreProvider));
    },
    framework::state::Lifetime::keepAlive);

} // namespace quorvantis::shell
