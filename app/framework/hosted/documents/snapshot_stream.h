#pragma once

#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/snapshot_subscription.h"
#include "hosted/hosted_service_error.h"
#include "state/ref.h"
#include "state/stream_sink.h"

#include <QCborMap>
#include <exception>
#include <functional>

namespace quorvantis::framework::documents {

// The live snapshots of a document or a query: a first snapshot, then one per change the plugin sees.
// Errors arrive through onError and the stream goes on.
template <typename Snapshot> class SnapshotStream {
public:
    SnapshotStream(FirebaseFirestore* firestore, QString method, QCborMap target)
        : m_firestore(firestore)
        , m_method(std::move(method))
        , m_target(std::move(target)) {}

    [[nodiscard]] SnapshotSubscription
    listen(std::function<void(const Snapshot&)> onData,
           std::function<void(const QString& code, const QString& message)> onError = {}) const {
        FirebaseFirestore* firestore = m_firestore;
        return firestore->openSnapshots(
            m_method, m_target,
            [firestore, onData = std::move(onData)](const QCborValue& event) {
                onData(Snapshot(firestore, event.toMap()));
            },
            std::move(onError));
    }

    // Feeds a stream provider: events become its data, errors its error; cancelled with the provider.
    void bindTo(state::Ref& ref, state::StreamSink<Snapshot> sink) const {
        auto subscription = std::make_shared<SnapshotSubscription>(
            listen([sink](const Snapshot& snapshot) { sink.add(snapshot); },
                   [sink](const QString& code, const QString& message) {
                       sink.addError(std::make_exception_ptr(HostedServiceError(code, message)));
                   }));
        ref.onDispose([subscription] { subscription->cancel(); });
    }

private:
    FirebaseFirestore* m_firestore;
    QString m_method;
    QCborMap m_target;
};

} // namespace quorvantis::framework::documents
