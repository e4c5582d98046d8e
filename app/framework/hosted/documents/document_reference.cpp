/*
 * Derives neighbouring references from a document's path and turns reads and writes into plugin
 * calls through FirebaseFirestore::invoke. Reads end in a DocumentSnapshot; writes share one map
 * format, built by writeOf, and drop the reply. The public calls are not coroutines themselves:
 * they pass copies of the members to static ones, so a temporary reference may be destroyed while
 * its call is pending. The store is held as a plain pointer and has to stay alive until then.
 */
#include "hosted/documents/document_reference.h"

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_path.h"

namespace quorvantis::framework::documents {

namespace {

QString sourceName(Source source) {
    switch (source) {
    case Source::server:
        return QStringLiteral("server");
    case Source::cache:
        return QStringLiteral("cache");
    case Source::serverAndCache:
        break;
    }
    // The plugin's word for serverAndCache, which leaves the switch to get here.
    return QStringLiteral("default");
}

} // namespace

DocumentReference::DocumentReference(FirebaseFirestore* firestore, QString path)
    : m_firestore(firestore)
    , m_path(std::move(path)) {}

QString DocumentReference::id() const {
    return m_path.section(QLatin1Char('/'), -1);
}

CollectionReference DocumentReference::parent() const {
    // For "users/u1/bundles/b1" the parent path is "users/u1" and the collection id "bundles". For
    // "users/u1" nothing is left before the last two ids, so the parent is empty and the
    // collection a top-level one.
    return CollectionReference(m_firestore, m_path.section(QLatin1Char('/'), 0, -3),
                               m_path.section(QLatin1Char('/'), -2, -2));
}

CollectionReference DocumentReference::collection(const QString& collectionId) const {
    // Only the new id needs checking, since m_path was checked before this reference was made.
    DocumentPath::checkId(collectionId);
    return CollectionReference(m_firestore, m_path, collectionId);
}

QCborMap DocumentReference::writeOf(const QString& kind, const QCborMap& data, bool merge) const {
    QCborMap write{{QStringLiteral("kind"), kind}, {QStringLiteral("path"), m_path}};
    // A delete carries just its kind and path; the other kinds have data and merge, even when the
    // data is empty or merge is false.
    if (kind != QLatin1String("delete")) {
        write.insert(QStringLiteral("data"), data);
        write.insert(QStringLiteral("merge"), merge);
    }
    return write;
}

QCoro::Task<DocumentSnapshot> DocumentReference::get(GetOptions options) const {
    return read(m_firestore, m_path, options);
}

// Takes the path by value because the coroutine still needs its arguments after the reference that
// started it may be gone.
QCoro::Task<DocumentSnapshot> DocumentReference::read(FirebaseFirestore* firestore, QString path,
                                                      GetOptions options) {
    const QCborMap arguments{{QStringLiteral("path"), path},
                             {QStringLiteral("source"), sourceName(options.source)}};
    const QCborValue reply = co_await firestore->invoke(QStringLiteral("DocumentReference#get"), arguments);
    co_return DocumentSnapshot(firestore, reply.toMap());
}

QCoro::Task<> DocumentReference::set(QCborMap data, SetOptions options) const {
    // The kind inside the map has to agree with the method name; the map is complete before the
    // call starts.
    return write(m_firestore, QStringLiteral("DocumentReference#set"),
                 writeOf(QStringLiteral("set"), data, options.merge));
}

QCoro::Task<> DocumentReference::create(QCborMap data) const {
    return write(m_firestore, QStringLiteral("DocumentReference#create"),
                 writeOf(QStringLiteral("create"), data));
}

QCoro::Task<> DocumentReference::update(QCborMap data) const {
    return write(m_firestore, QStringLiteral("DocumentReference#update"),
                 writeOf(QStringLiteral("update"), data));
}

QCoro::Task<> DocumentReference::remove() const {
    return write(m_firestore, QStringLiteral("DocumentReference#delete"), writeOf(QStringLiteral("delete")));
}

// The reply holds nothing the callers use, so completing without an exception is the whole result.
QCoro::Task<> DocumentReference::write(FirebaseFirestore* firestore, QString method, QCborMap arguments) {
    co_await firestore->invoke(method, arguments);
}

SnapshotStream<DocumentSnapshot> DocumentReference::snapshots() const {
    // Only the path is sent: unlike get, a live stream names no source.
    return SnapshotStream<DocumentSnapshot>(m_firestore, QStringLiteral("DocumentReference#snapshots"),
                                            QCborMap{{QStringLiteral("path"), m_path}});
}

} // namespace quorvantis::framework::documents
