/*
 * Hands out checked references and carries their calls to the plugin. invoke is the common way
 * out: it adds the backend options and an ID token, then awaits ChannelCall::invoke. Live
 * snapshots take two steps: a plugin call returns the name of an event channel, then the store
 * listens on it. The State shared with the subscription connects both steps and tells them when to
 * stop. Pending coroutines and stream handlers hold a plain pointer to the store, so it has to
 * outlive them.
 */
#include "hosted/documents/firebase_firestore.h"

#include "hosted/channel_call.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_path.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/write_batch.h"
#include "hosted/hosted_service_error.h"
#include "tasks/start_detached.h"

namespace quorvantis::framework::documents {

FirebaseFirestore::FirebaseFirestore(channels::BinaryMessenger& messenger, HostedBackendOptions options,
                                     IdTokenSource idToken)
    : m_messenger(messenger)
    , m_channel(messenger, QStringLiteral("quorvantis/cloud_firestore"))
    , m_options(std::move(options))
    , m_idToken(std::move(idToken)) {}

FirebaseFirestore::IdTokenSource FirebaseFirestore::signedInUserOf(HostedAuth& auth) {
    // The pointer is passed on as an argument, so the running tokenOf coroutine does not depend on
    // this lambda staying alive.
    return [auth = &auth](bool forceRefresh) {
        return tokenOf(auth, forceRefresh);
    };
}

QCoro::Task<QString> FirebaseFirestore::tokenOf(HostedAuth* auth, bool forceRefresh) {
    try {
        co_return co_await auth->idToken(forceRefresh);
    } catch (const HostedServiceError& error) {
        // Signed out: the store sees an anonymous caller and applies its rules to that.
        if (error.code() != QLatin1String("no-current-user")) {
            // Other failures pass through, so a token that could not be fetched is not mistaken
            // for being signed out.
            throw;
        }
    }
    co_return QString();
}

CollectionReference FirebaseFirestore::collection(const QString& path) {
    const QString checked = DocumentPath::checkedCollection(path);
    // "users/u1/bundles" splits into parent "users/u1" and id "bundles"; "users" alone gives an
    // empty parent.
    return CollectionReference(this, checked.section(QLatin1Char('/'), 0, -2),
                               checked.section(QLatin1Char('/'), -1));
}

DocumentReference FirebaseFirestore::doc(const QString& path) {
    return DocumentReference(this, DocumentPath::checkedDocument(path));
}

Query FirebaseFirestore::collectionGroup(const QString& collectionId) {
    DocumentPath::checkId(collectionId);
    // There is no parent path because the match is not tied to one place; true marks the group,
    // where CollectionReference passes false.
    return Query(this, QString(), collectionId, true);
}

WriteBatch FirebaseFirestore::batch() {
    return WriteBatch(this);
}

QCoro::Task<> FirebaseFirestore::clearUserCache(QString uid) {
    // Straight to the plugin: the deleted account's token may no longer be renewable.
    const QCborMap arguments{{QStringLiteral("uid"), uid}};
    co_await ChannelCall::invoke(m_channel, QStringLiteral("clearUserCache"), arguments);
}

QCoro::Task<QCborValue> FirebaseFirestore::invoke(QString method, QCborMap arguments, bool refreshToken) {
    arguments.insert(QStringLiteral("options"), m_options.toMap());
    // The source is asked on each call, so a changed sign-in counts from the next one. If it
    // throws, nothing is sent to the plugin.
    arguments.insert(QStringLiteral("idToken"), co_await m_idToken(refreshToken));
    co_return co_await ChannelCall::invoke(m_channel, method, arguments);
}

QCoro::Task<> FirebaseFirestore::renewStreamToken(FirebaseFirestore* self) {
    try {
        // Empty arguments suffice: true makes invoke ask for a new token, and invoke adds it to
        // the map itself.
        co_await self->invoke(QStringLiteral("useIdToken"), {}, true);
    } catch (const HostedServiceError& error) {
        // Signed out or offline: the stream keeps reporting its refusals and goes on trying.
        qWarning("[FIRESTORE] ID token for live snapshots not renewed: %s", qPrintable(error.message()));
    }
}

SnapshotSubscription FirebaseFirestore::openSnapshots(const QString& method, const QCborMap& target,
                                                      SnapshotSubscription::OnEvent onEvent,
                                                      SnapshotSubscription::OnError onError) {
    auto state = std::make_shared<SnapshotSubscription::State>();
    // Both handlers are in place before the start, because a QCoro task runs at once up to its
    // first suspension and may already report an error by then.
    state->onEvent = std::move(onEvent);
    state->onError = std::move(onError);
    startDetached(startSnapshots(this, method, target, state));
    // Returned without waiting for the stream to open, so the caller can cancel while the plugin
    // is still answering.
    return SnapshotSubscription(state);
}

QCoro::Task<> FirebaseFirestore::startSnapshots(FirebaseFirestore* self, QString method, QCborMap target,
                                                std::shared_ptr<SnapshotSubscription::State> state) {
    QString channel;
    try {
        channel = (co_await self->invoke(method, target)).toString();
    } catch (const HostedServiceError& error) {
        // A failed opening is reported once and ends the attempt; after a cancel it stays silent.
        if (!state->cancelled && state->onError) {
            state->onError(error.code(), error.message());
        }
        co_return;
    }
    // Cancelled while the plugin was naming the stream: never listen, so it never reads.
    if (state->cancelled) {
        co_return;
    }
    // Kept in the shared state, because the channel must live on after this coroutine has
    // finished.
    state->channel.emplace(self->m_messenger, channel);
    // The state owns the channel and what listen returns; handlers holding it strongly could form
    // a cycle that keeps it from being freed.
    const std::weak_ptr<SnapshotSubscription::State> weak = state;
    state->events = state->channel->listen(
        QCborValue(), {[weak](const QCborValue& event) {
                           // The lock also keeps the state alive while the handler runs, even if
                           // the handler drops its subscription.
                           if (const auto s = weak.lock(); s && !s->cancelled && s->onEvent) {
                               s->onEvent(event);
                           }
                       },
                       [weak, self](const QString& code, const QString& message, const QCborValue&) {
                           const auto s = weak.lock();
                           if (!s || s->cancelled) {
                               return;
                           }
                           // The renewal runs on its own and the stream is not reopened here; the
                           // caller still hears of the refusal below.
                           if (code == QLatin1String("unauthenticated")) {
                               startDetached(renewStreamToken(self));
                           }
                           if (s->onError) {
                               s->onError(code, message);
                           }
                       },
                       {}});
}

} // namespace quorvantis::framework::documents
