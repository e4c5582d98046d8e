/*
 * Serves document reads, writes, queries, counts and live snapshots over REST, with a local cache
 * for each user id. A call goes through dispatch, which builds a Caller from the arguments and
 * hands it by value to a coroutine; what the store returns or accepts passes through remember into
 * the cache, and snapshotOf shapes documents for the reply. Live snapshots are pollers that run
 * the same getDocument and runQuery by way of poll, and a commit makes them refresh at once. The
 * cache can be cleared during any co_await, so cacheFor is asked again after a wait instead of
 * keeping its pointer.
 */
#include "firebase_firestore_plugin.h"

#include "document_write_builder.h"
#include "firestore_path.h"
#include "firestore_rest.h"
#include "plugin_call.h"
#include "rest_json.h"
#include "structured_query_builder.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <system_error>

namespace quorvantis::runner::firebase {

namespace {

const QString kChannel = QStringLiteral("quorvantis/cloud_firestore");

// A user id that can name a cache folder as it is. Anchored at the very end: "$" alone lets a final
// line feed through.
bool isFolderSafeUid(const QString& uid) {
    // With neither a dot nor a separator allowed, the uid stays one plain folder name: "a/b", ".."
    // and the empty text all fail.
    static const QRegularExpression safe(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    return safe.match(uid).hasMatch();
}

// The user id a token names. Only picks the cache folder: the store itself checks the token.
QString uidOfToken(const QString& idToken) {
    // A token is three parts joined by dots, and the middle one holds the claims as base64url
    // JSON. "a.b" splits into two parts and so names nobody.
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return {};
    }
    const auto payload = QByteArray::fromBase64Encoding(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QJsonObject claims = RestJson::parse(payload.decoded).object();
    QString uid = claims.value(QStringLiteral("user_id")).toString();
    if (uid.isEmpty()) {
        uid = claims.value(QStringLiteral("sub")).toString();
    }
    // A uid that cannot name a folder is treated like no uid: the call still goes to the store,
    // only without a cache.
    return isFolderSafeUid(uid) ? uid : QString();
}

// Wraps the bare REST text as a typed value so that the codec does the conversion. A time that is
// absent becomes null, as createTime does for a document that commit put into the cache itself.
QCborValue timestampOf(const FirestoreValueCodec& codec, const QJsonValue& text) {
    return text.isString() ? codec.fromRest({{QStringLiteral("timestampValue"), text}}) : QCborValue(nullptr);
}

} // namespace

FirebaseFirestorePlugin::FirebaseFirestorePlugin(QvMessengerRef messenger, FirestorePluginConfig config)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, kChannel)
    , m_config(std::move(config)) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& r) {
            // The call is copied into the lambda, because dispatch can suspend and carry on after
            // this handler has returned.
            answer(r, [this, call] { return dispatch(call); });
        });
}

FirebaseFirestorePlugin::~FirebaseFirestorePlugin() {
    // The streams end first, so the reads cancelled next answer nobody.
    for (const auto& [id, poller] : m_pollers) {
        poller->stop();
    }
    m_rest.close();
}

void FirebaseFirestorePlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FirebaseFirestorePlugin(QvPluginRegistrarGetMessenger(registrar),
                                               FirestorePluginConfig::defaults());
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* p) { delete static_cast<FirebaseFirestorePlugin*>(p); });
}

// Besides reading the arguments, this records the token as its user's latest, so an ordinary read
// or write also renews what that user's live snapshots send. Calls without a usable uid record
// nothing.
FirebaseFirestorePlugin::Caller FirebaseFirestorePlugin::callerOf(const QCborMap& args) {
    Caller caller{HostedOptions::fromMap(args.value(QStringLiteral("options")).toMap()),
                  args.value(QStringLiteral("idToken")).toString(),
                  {}};
    caller.uid = uidOfToken(caller.idToken);
    if (!caller.uid.isEmpty()) {
        m_latestTokens.insert(caller.uid, caller.idToken);
    }
    return caller;
}

QCoro::Task<QCborValue> FirebaseFirestorePlugin::dispatch(channels::MethodCall call) {
    const QCborMap args = argumentsOf(call);
    // Refers into the by-value parameter, which lives in the coroutine's frame, so the name stays
    // valid across the waits below.
    const QString& m = call.method;
    // Needs neither the backend nor a caller: the account may already be gone.
    if (m == QLatin1String("clearUserCache")) {
        clearUserCache(args.value(QStringLiteral("uid")).toString());
        co_return QCborValue(nullptr);
    }
    const Caller caller = callerOf(args);
    if (m == QLatin1String("DocumentReference#get")) {
        co_return co_await getDocument(caller, args.value(QStringLiteral("path")).toString(),
                                       args.value(QStringLiteral("source")).toString());
    }
    if (m == QLatin1String("DocumentReference#set") || m == QLatin1String("DocumentReference#create") ||
        m == QLatin1String("DocumentReference#update") || m == QLatin1String("DocumentReference#delete")) {
        // A single write becomes a batch of one. The text after '#' is its kind, so
        // "DocumentReference#update" yields "update".
        QCborMap write = args;
        write.insert(QStringLiteral("kind"), m.mid(m.indexOf(QLatin1Char('#')) + 1));
        // Named, not braced inside the co_await, which the compiler mishandles.
        QCborArray writes;
        writes.append(write);
        co_return co_await commit(caller, writes);
    }
    if (m == QLatin1String("WriteBatch#commit")) {
        co_return co_await commit(caller, args.value(QStringLiteral("writes")).toArray());
    }
    if (m == QLatin1String("Query#get")) {
        co_return co_await runQuery(caller, args.value(QStringLiteral("query")).toMap());
    }
    if (m == QLatin1String("AggregateQuery#count")) {
        co_return co_await count(caller, args.value(QStringLiteral("query")).toMap());
    }
    if (m == QLatin1String("DocumentReference#snapshots") || m == QLatin1String("Query#snapshots")) {
        co_return listen(caller, args);
    }
    if (m == QLatin1String("useIdToken")) {
        // callerOf kept it: the live snapshots of that user read with it from now on.
        co_return QCborValue(nullptr);
    }
    throw HostedError(QStringLiteral("not-implemented"),
                      QStringLiteral("Unknown method ") + m + QStringLiteral("."));
}

// Opens a user's cache on first use and returns null when there is none to use, which callers take
// as "do not cache". The map owns the cache, so the pointer is good only until clearUserCache
// runs.
DocumentCache* FirebaseFirestorePlugin::cacheFor(const QString& uid) {
    if (uid.isEmpty() || m_clearedUsers.contains(uid)) {
        return nullptr;
    }
    auto found = m_caches.find(uid);
    if (found == m_caches.end()) {
        QString error;
        auto cache = DocumentCache::open(m_config.cacheRoot + QLatin1Char('/') + uid, &error);
        if (!cache) {
            qWarning("[FIRESTORE] Local document cache unavailable: %s", qPrintable(error));
        }
        // A failed open is stored too, as a null pointer: the warning appears once and later calls
        // do not try the folder again.
        found = m_caches.emplace(uid, std::move(cache)).first;
    }
    return found->second.get();
}

void FirebaseFirestorePlugin::clearUserCache(const QString& uid) {
    // The uid is about to be joined to the cache root and deleted with everything below it.
    // Without this check an empty uid would name the root itself and ".." its parent.
    if (!isFolderSafeUid(uid)) {
        throw HostedError(QStringLiteral("invalid-argument"), QStringLiteral("Not a user id."));
    }
    // From now on nothing opens it again: a live snapshot or a late reply of that user would recreate it.
    m_clearedUsers.insert(uid);
    // Live snapshots of this user are not stopped; until another call brings a token, poll falls
    // back to the one they were started with.
    m_latestTokens.remove(uid);
    // Closed before the folder goes: leveldb holds it open and locked.
    m_caches.erase(uid);
    // With an error code remove_all reports failure here instead of throwing its own exception
    // type. A folder that does not exist is no error, so clearing a user who never had a cache
    // succeeds.
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(m_config.cacheRoot + QLatin1Char('/') + uid).toStdString(),
                                error);
    if (error) {
        throw HostedError(QStringLiteral("internal"),
                          QStringLiteral("The local document cache was not deleted: ") +
                              QString::fromStdString(error.message()));
    }
}

// An empty document means the store has none at this path, so the cached copy is dropped as well.
// Without a cache for the user this does nothing.
void FirebaseFirestorePlugin::remember(const QString& uid, const QString& path,
                                       const std::optional<QJsonObject>& document) {
    if (DocumentCache* cache = cacheFor(uid)) {
        if (document) {
            cache->put(path, *document);
        } else {
            cache->remove(path);
        }
    }
}

// Both times are present only for an existing document; a missing one has null data and no time
// keys at all.
QCborMap FirebaseFirestorePlugin::snapshotOf(const FirestoreValueCodec& codec, const QString& path,
                                             const std::optional<QJsonObject>& document,
                                             bool fromCache) const {
    QCborMap snapshot{{QStringLiteral("path"), path},
                      {QStringLiteral("exists"), document.has_value()},
                      {QStringLiteral("fromCache"), fromCache}};
    if (document) {
        snapshot.insert(QStringLiteral("data"),
                        codec.fieldsFromRest(document->value(QStringLiteral("fields")).toObject()));
        snapshot.insert(QStringLiteral("createTime"),
                        timestampOf(codec, document->value(QStringLiteral("createTime"))));
        snapshot.insert(QStringLiteral("updateTime"),
                        timestampOf(codec, document->value(QStringLiteral("updateTime"))));
    } else {
        snapshot.insert(QStringLiteral("data"), QCborValue(nullptr));
    }
    return snapshot;
}

// The source decides who may answer: "cache" never asks the store, "server" never falls back, and
// "default" or an empty source asks the store first and falls back when it is unreachable. The
// parameters are taken by value because they must outlast the waits.
QCoro::Task<QCborValue> FirebaseFirestorePlugin::getDocument(Caller caller, QString path, QString source) {
    const QStringList segments = FirestorePath::documentSegments(path);
    const FirestoreValueCodec codec(FirestoreRest::rootOf(caller.options));
    // Looked up at each use: the cache may be cleared while the store is asked.
    const auto fromCache = [&]() -> std::optional<QCborValue> {
        DocumentCache* cache = cacheFor(caller.uid);
        const auto cached = cache != nullptr ? cache->get(path) : std::nullopt;
        return cached ? std::optional<QCborValue>(snapshotOf(codec, path, cached, true)) : std::nullopt;
    };
    if (source == QLatin1String("cache")) {
        if (auto cached = fromCache()) {
            co_return *cached;
        }
        throw HostedError(QStringLiteral("unavailable"),
                          QStringLiteral("The document is not in the local cache."));
    }
    if (!source.isEmpty() && source != QLatin1String("server") && source != QLatin1String("default")) {
        throw HostedError(QStringLiteral("invalid-argument"),
                          QStringLiteral("Unknown source ") + source + '.');
    }
    FirestoreRest rest(m_rest, caller.options, caller.idToken);
    std::optional<QJsonObject> document;
    try {
        document = co_await rest.getDocument(segments);
    } catch (const HostedError& error) {
        // Only an unreachable store falls back, never a refusal: a refused read must not look like data.
        std::optional<QCborValue> cached;
        if (source != QLatin1String("server") && FirestoreRest::isUnreachable(error.code())) {
            cached = fromCache();
        }
        // A document that was never cached leaves nothing to fall back on. The original error then
        // goes on to the caller, since a snapshot saying "does not exist" would be a claim nobody
        // has checked.
        if (!cached) {
            throw;
        }
        co_return *cached;
    }
    // A document the store no longer has is removed from the cache here, so a later fallback
    // cannot bring it back.
    remember(caller.uid, path, document);
    co_return snapshotOf(codec, path, document, false);
}

// Sends all the writes in one request, then brings the cache in line with them. Deletes and whole
// replacements can be cached from what was sent; other writes are read back, because their outcome
// also depends on what the store held before.
QCoro::Task<QCborValue> FirebaseFirestorePlugin::commit(Caller caller, QCborArray writes) {
    const FirestoreValueCodec codec(FirestoreRest::rootOf(caller.options));
    const DocumentWriteBuilder builder(codec);
    std::vector<DocumentWriteBuilder::Prepared> prepared;
    QJsonArray restWrites;
    for (const QCborValue& write : writes) {
        // The whole list is built before anything is sent, so a write the builder refuses fails
        // the call with nothing written.
        prepared.push_back(builder.build(write.toMap()));
        restWrites.append(prepared.back().rest);
    }
    FirestoreRest rest(m_rest, caller.options, caller.idToken);
    const QJsonObject response = co_await rest.commit(restWrites);
    const QJsonArray results = response.value(QStringLiteral("writeResults")).toArray();
    QList<QStringList> reread;
    // Results are matched to writes by position: result 2 belongs to write 2. Should one be
    // missing, the cached document merely has no update time.
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        const auto& write = prepared[i];
        const QString path = write.segments.join(QLatin1Char('/'));
        if (write.deletes) {
            remember(caller.uid, path, std::nullopt);
        } else if (write.replacesWhole) {
            remember(caller.uid, path,
                     QJsonObject{{QStringLiteral("name"), rest.nameOf(write.segments)},
                                 {QStringLiteral("fields"), write.fields},
                                 {QStringLiteral("updateTime"),
                                  results.at(qsizetype(i)).toObject().value(QStringLiteral("updateTime"))}});
        } else if (!reread.contains(write.segments)) {
            // Several updates to one document need only one read, since it happens after all of
            // them. If a batch updates a document and then deletes it, the read finds nothing and
            // the cache entry stays gone.
            reread.append(write.segments);
        }
    }
    // Awaited before the call is answered, so a cache read made after the reply no longer finds
    // the replaced version.
    co_await rememberWritten(caller, reread);
    // Listeners see the write without waiting for the next interval. Every poller is asked, with
    // no test of whether its target covers the written documents.
    for (const auto& [id, poller] : m_pollers) {
        poller->refreshNow();
    }
    co_return QCborValue(nullptr);
}

QCoro::Task<> FirebaseFirestorePlugin::rememberWritten(Caller caller, QList<QStringList> reread) {
    // With nowhere to keep the documents, reading them back would be wasted requests.
    if (cacheFor(caller.uid) == nullptr) {
        co_return;
    }
    FirestoreRest rest(m_rest, caller.options, caller.idToken);
    for (const QStringList& segments : reread) {
        const QString path = segments.join(QLatin1Char('/'));
        try {
            remember(caller.uid, path, co_await rest.getDocument(segments));
        } catch (const HostedError& error) {
            // The write succeeded; the cache only must not keep the version it replaced.
            qWarning("[FIRESTORE] Written document not read back (%s): %s", qPrintable(path),
                     qPrintable(error.message()));
            if (DocumentCache* cache = cacheFor(caller.uid)) {
                cache->remove(path);
            }
        }
    }
}

// Asks the store and caches each document found for later getDocument calls. The query itself is
// never answered from the cache, so an unreachable store is an error here.
QCoro::Task<QCborValue> FirebaseFirestorePlugin::runQuery(Caller caller, QCborMap query) {
    const FirestoreValueCodec codec(FirestoreRest::rootOf(caller.options));
    const auto built = StructuredQueryBuilder(codec).build(query);
    FirestoreRest rest(m_rest, caller.options, caller.idToken);
    const QJsonArray items = co_await rest.runQuery(built.parent, built.structuredQuery);
    QCborArray documents;
    for (const QJsonValue& item : items) {
        const QJsonObject document = item.toObject().value(QStringLiteral("document")).toObject();
        // An item can carry progress such as a read time without a document, for instance when
        // nothing matches. It must not become an empty snapshot.
        if (document.isEmpty()) {
            continue;
        }
        const QString name = document.value(QStringLiteral("name")).toString();
        // The client knows paths relative to the root. With a root of 40 characters the path
        // starts at index 40 + 1, past the slash.
        const QString path = name.mid(codec.root().size() + 1);
        remember(caller.uid, path, document);
        documents.append(snapshotOf(codec, path, document, false));
    }
    co_return QCborMap{{QStringLiteral("documents"), documents}, {QStringLiteral("fromCache"), false}};
}

// Builds the query just as runQuery does, but only a number comes back, so the cache is not
// touched.
QCoro::Task<QCborValue> FirebaseFirestorePlugin::count(Caller caller, QCborMap query) {
    const FirestoreValueCodec codec(FirestoreRest::rootOf(caller.options));
    const auto built = StructuredQueryBuilder(codec).build(query);
    FirestoreRest rest(m_rest, caller.options, caller.idToken);
    co_return QCborValue(co_await rest.count(built.parent, built.structuredQuery));
}

// Answers with the name of the stream's own channel, without asking the store first.
QCborValue FirebaseFirestorePlugin::listen(const Caller& caller, QCborMap target) {
    // Checked now, so a malformed target is the call's error rather than the stream's.
    if (target.contains(QStringLiteral("query"))) {
        StructuredQueryBuilder(FirestoreValueCodec(FirestoreRest::rootOf(caller.options)))
            .build(target.value(QStringLiteral("query")).toMap());
    } else {
        FirestorePath::documentSegments(target.value(QStringLiteral("path")).toString());
    }
    // Ids count up from 1 and are not reused, so the deferred erase of an ended stream cannot hit
    // a newer one.
    const quint64 id = m_nextStream++;
    const QString channel = kChannel + QStringLiteral("/snapshots/") + QString::number(id);
    // The poll callback owns copies of the caller and the target, because it runs long after this
    // call. The end callback captures the id and not the poller, which would otherwise hold a
    // reference to itself. With m_context as receiver, a pending erase is dropped if the plugin is
    // destroyed first.
    auto poller = std::make_shared<SnapshotPoller>(
        m_messenger, channel, [this, caller, target] { return poll(caller, target); }, m_config.pollInterval,
        [this, id] {
            // Dropped after the cancel call has been answered, not inside it.
            QTimer::singleShot(0, &m_context, [this, id] { m_pollers.erase(id); });
        });
    poller->start();
    m_pollers.emplace(id, poller);
    return channel;
}

QCoro::Task<QCborValue> FirebaseFirestorePlugin::poll(Caller caller, QCborMap target) {
    // Tokens expire while a stream lives on, so each round takes the user's newest. A caller
    // without a uid has no entry in the map and keeps the token it came with.
    caller.idToken = m_latestTokens.value(caller.uid, caller.idToken);
    if (target.contains(QStringLiteral("query"))) {
        co_return co_await runQuery(caller, target.value(QStringLiteral("query")).toMap());
    }
    // An unreachable store must show up as an error of this round, not as an old cached copy
    // passed off as news.
    const QString server = QStringLiteral("server");
    co_return co_await getDocument(caller, target.value(QStringLiteral("path")).toString(), server);
}

} // namespace quorvantis::runner::firebase
