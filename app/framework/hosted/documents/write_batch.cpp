/*
 * Collects document writes in an array and sends them to the plugin in one call. Each adding
 * method has the document reference build the entry, appends it and returns the batch for
 * chaining; nothing is sent before commit.
 */
#include "hosted/documents/write_batch.h"

#include "hosted/documents/document_reference.h"

namespace quorvantis::framework::documents {

WriteBatch::WriteBatch(FirebaseFirestore* firestore)
    : m_firestore(firestore) {}

WriteBatch& WriteBatch::set(const DocumentReference& document, const QCborMap& data, SetOptions options) {
    m_writes.append(document.writeOf(QStringLiteral("set"), data, options.merge));
    return *this;
}

WriteBatch& WriteBatch::create(const DocumentReference& document, const QCborMap& data) {
    m_writes.append(document.writeOf(QStringLiteral("create"), data));
    return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& document, const QCborMap& data) {
    m_writes.append(document.writeOf(QStringLiteral("update"), data));
    return *this;
}

WriteBatch& WriteBatch::remove(const DocumentReference& document, std::optional<Precondition> precondition) {
    QCborMap write = document.writeOf(QStringLiteral("delete"));
    // The key is left out without a precondition, which differs from sending exists as false.
    if (precondition) {
        write.insert(QStringLiteral("exists"), precondition->exists);
    }
    m_writes.append(write);
    return *this;
}

// Passes a copy of the writes to the static send, so the batch may be destroyed while the commit
// is awaited. The batch is not emptied: committing it again sends the same writes again.
QCoro::Task<> WriteBatch::commit() const {
    return send(m_firestore, m_writes);
}

QCoro::Task<> WriteBatch::send(FirebaseFirestore* firestore, QCborArray writes) {
    const QCborMap arguments{{QStringLiteral("writes"), writes}};
    co_await firestore->invoke(QStringLiteral("WriteBatch#commit"), arguments);
}

} // namespace quorvantis::framework::documents
