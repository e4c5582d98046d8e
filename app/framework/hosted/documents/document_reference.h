#pragma once

#include "hosted/documents/document_snapshot.h"
#include "hosted/documents/get_options.h"
#include "hosted/documents/set_options.h"
#include "hosted/documents/snapshot_stream.h"

#include <QCborMap>
#include <QString>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework::documents {

class CollectionReference;

// One document by path ("users/{uid}/identity/current").
class DocumentReference {
public:
    // The path is already checked (FirebaseFirestore::doc, CollectionReference::doc).
    DocumentReference(FirebaseFirestore* firestore, QString path);

    QString id() const;
    const QString& path() const { return m_path; }
    CollectionReference parent() const;
    CollectionReference collection(const QString& collectionId) const;

    QCoro::Task<DocumentSnapshot> get(GetOptions options = {}) const;
    // Creates or replaces the document; with merge, changes only the given fields (nested maps merged).
    QCoro::Task<> set(QCborMap data, SetOptions options = {}) const;
    // Writes the document only when it does not exist yet; fails "already-exists" when it does.
    QCoro::Task<> create(QCborMap data) const;
    // Changes the given fields (keys may be dotted paths); fails "not-found" when the document is absent.
    QCoro::Task<> update(QCborMap data) const;
    QCoro::Task<> remove() const;
    SnapshotStream<DocumentSnapshot> snapshots() const;

    // One write of a batch, as the plugin takes it.
    QCborMap writeOf(const QString& kind, const QCborMap& data = {}, bool merge = false) const;

    bool operator==(const DocumentReference& other) const { return m_path == other.m_path; }

private:
    static QCoro::Task<DocumentSnapshot> read(FirebaseFirestore* firestore, QString path, GetOptions options);
    static QCoro::Task<> write(FirebaseFirestore* firestore, QString method, QCborMap arguments);

    FirebaseFirestore* m_firestore;
    QString m_path;
};

} // namespace quorvantis::framework::documents
