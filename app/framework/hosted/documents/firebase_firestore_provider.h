#pragma once

#include "hosted/documents/firebase_firestore.h"
#include "state/provider.h"

namespace quorvantis::framework::documents {

// The module's one client of the document-store plugin, made at start and given by the root scope.
extern const state::Provider<FirebaseFirestore*> firebaseFirestoreProvider;

} // namespace quorvantis::framework::documents
