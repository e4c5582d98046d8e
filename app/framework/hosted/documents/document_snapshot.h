#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <optional>

namespace quorvantis::framework::documents {

class DocumentReference;
class FirebaseFirestore;

// One document as read: its path, whether it exists, its fields, and whether the answer came from the
// local cache because the store could not be reached.
class DocumentSnapshot {
public:
    DocumentSnapshot(FirebaseFirestore* firestore, const QCborMap& map);

    QString id() const;
    const QString& path() const { return m_path; }
    DocumentReference reference() const;
    bool exists() const { return m_exists; }
    // The fields; empty when the document does not exist.
    const QCborMap& data() const { return m_data; }
    // One field by dotted path; undefined when absent.
    QCborValue get(const QString& fieldPath) const;
    bool isFromCache() const { return m_fromCache; }
    // When the store last changed the document (nothing when it does not exist).
    const QCborValue& updateTime() const { return m_updateTime; }

private:
    FirebaseFirestore* m_firestore;
    QString m_path;
    bool m_exists = false;
    QCborMap m_data;
    bool m_fromCache = false;
    QCborValue m_updateTime;
};

} // namespace quorvantis::framework::documents
