#pragma once

#include "hosted/documents/snapshot_subscription.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_backend_options.h"
#include "quorvantis/channels/method_channel.h"

#include <QCborMap>
#include <functional>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework::documents {

class CollectionReference;
class DocumentReference;
class Query;
class WriteBatch;

// The document store through its plugin. Every call carries the backend options and the signed-in
// user's ID token; failures throw HostedServiceError with the store's code ("permission-denied",
// "not-found", "unavailable", "invalid-argument", ...). References made from it must not outlive it.
class FirebaseFirestore {
public:
    // The ID token to send, empty when nobody is signed in; forceRefresh asks for a new one.
    using IdTokenSource = std::function<QCoro::Task<QString>(bool forceRefresh)>;

    FirebaseFirestore(channels::BinaryMessenger& messenger, HostedBackendOptions options,
                      IdTokenSource idToken);

    // The token of the user signed in to the authentication plugin, none when nobody is.
    static IdTokenSource signedInUserOf(HostedAuth& auth);

    // Ids and paths are checked here; a malformed one throws "invalid-argument" before any request.
    CollectionReference collection(const QString& path);
    DocumentReference doc(const QString& path);
    // Every collection with that id, wherever it sits.
    Query collectionGroup(const QString& collectionId);
    WriteBatch batch();
    // Closes the document cache this machine keeps for the user and deletes its folder, for an account that
    // no longer exists; the plugin keeps none for that user afterwards. Needs no ID token.
    QCoro::Task<> clearUserCache(QString uid);

    // The plugin call with the options and the token added.
    QCoro::Task<QCborValue> invoke(QString method, QCborMap arguments, bool refreshToken = false);
    // Asks the plugin for a stream, then listens to it; see SnapshotStream.
    SnapshotSubscription openSnapshots(const QString& method, const QCborMap& target,
                                       SnapshotSubscription::OnEvent onEvent,
                                       SnapshotSubscription::OnError onError);

private:
    static QCoro::Task<QString> tokenOf(HostedAuth* auth, bool forceRefresh);
    // A stream's reads were refused for an expired token: hand the plugin a fresh one to read with.
    static QCoro::Task<> renewStreamToken(FirebaseFirestore* self);
    static QCoro::Task<> startSnapshots(FirebaseFirestore* self, QString method, QCborMap target,
                                        std::shared_ptr<SnapshotSubscription::State> state);

    channels::BinaryMessenger& m_messenger;
    channels::MethodChannel m_channel;
    HostedBackendOptions m_options;
    IdTokenSource m_idToken;
};

} // namespace quorvantis::framework::documents
