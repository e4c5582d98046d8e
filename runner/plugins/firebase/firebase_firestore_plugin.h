#pragma once

#include "document_cache.h"
#include "firestore_plugin_config.h"
#include "firestore_value_codec.h"
#include "hosted_options.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"
#include "rest_client.h"
#include "snapshot_poller.h"

#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <map>
#include <memory>
#include <optional>

namespace quorvantis::runner::firebase {

// "quorvantis/cloud_firestore" over the document store's REST interface. Every call carries the backend
// options and the caller's ID token ("idToken", empty when nobody is signed in). Documents read or
// written are kept in a cache per signed-in user; a read from the "server" never answers from it, the
// "default" one answers from it only when the store cannot be reached, and writes need the store.
// Live snapshots each get their own event channel "quorvantis/cloud_firestore/snapshots/<n>" and read
// with the latest token a call of their user carried ("useIdToken" only hands one over).
// "clearUserCache" closes one user's cache and deletes its folder, for an account that is gone; the plugin
// keeps no cache for that user afterwards.
class FirebaseFirestorePlugin {
public:
    FirebaseFirestorePlugin(QvMessengerRef messenger, FirestorePluginConfig config);
    ~FirebaseFirestorePlugin();
    static void registerWith(QvPluginRegistrarRef registrar);

private:
    struct Caller {
        HostedOptions options;
        QString idToken;
        QString uid; // from the token; empty when none or unreadable
    };

    QCoro::Task<QCborValue> dispatch(channels::MethodCall call);
    Caller callerOf(const QCborMap& args);
    QCoro::Task<QCborValue> getDocument(Caller caller, QString path, QString source);
    QCoro::Task<QCborValue> commit(Caller caller, QCborArray writes);
    QCoro::Task<QCborValue> runQuery(Caller caller, QCborMap query);
    QCoro::Task<QCborValue> count(Caller caller, QCborMap query);
    QCoro::Task<> rememberWritten(Caller caller, QList<QStringList> reread);
    QCborValue listen(const Caller& caller, QCborMap target);
    QCoro::Task<QCborValue> poll(Caller caller, QCborMap target);

    DocumentCache* cacheFor(const QString& uid);
    void clearUserCache(const QString& uid);
    void remember(const QString& uid, const QString& path, const std::optional<QJsonObject>& document);
    QCborMap snapshotOf(const FirestoreValueCodec& codec, const QString& path,
                        const std::optional<QJsonObject>& document, bool fromCache) const;

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    FirestorePluginConfig m_config;
    QObject m_context; // receiver of deferred work, gone with the plugin
    RestClient m_rest;
    std::map<QString, std::unique_ptr<DocumentCache>> m_caches;
    QHash<QString, QString> m_latestTokens; // uid -> the last ID token a call carried
    QSet<QString> m_clearedUsers;
    std::map<quint64, std::shared_ptr<SnapshotPoller>> m_pollers;
    quint64 m_nextStream = 1;
};

} // namespace quorvantis::runner::firebase
