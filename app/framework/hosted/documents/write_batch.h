#pragma once

#include "hosted/documents/precondition.h"
#include "hosted/documents/set_options.h"

#include <QCborArray>
#include <QCborMap>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework::documents {

class DocumentReference;
class FirebaseFirestore;

// Writes committed together, in order, in one transaction: all of them or none (an update of an absent
// document, or a create of an existing one, fails the whole batch).
class WriteBatch {
public:
    explicit WriteBatch(FirebaseFirestore* firestore);

    WriteBatch& set(const DocumentReference& document, const QCborMap& data, SetOptions options = {});
    WriteBatch& create(const DocumentReference& document, const QCborMap& data);
    WriteBatch& update(const DocumentReference& document, const QCborMap& data);
    // With a precondition, the delete of a document that does not exist (or does) fails the batch.
    WriteBatch& remove(const DocumentReference& document, std::optional<Precondition> precondition = {});
    qsizetype size() const { return m_writes.size(); }

    QCoro::Task<> commit() const;

private:
    static QCoro::Task<> send(FirebaseFirestore* firestore, QCborArray writes);

    FirebaseFirestore* m_firestore;
    QCborArray m_writes;
};

} // namespace quorvantis::framework::documents
