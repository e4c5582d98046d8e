/*
 * Declares a provider that holds no client by itself; the root scope has to override it with the
 * one it made at start.
 */
#include "hosted/documents/firebase_firestore_provider.h"

namespace quorvantis::framework::documents {

const state::Provider<FirebaseFirestore*> firebaseFirestoreProvider =
    state::Provider<FirebaseFirestore*>::requiringOverride(
        "firebaseFirestoreProvider", "firebaseFirestoreProvider must be overridden by the root scope");

} // namespace quorvantis::framework::documents
