/*
 * Unpacks the plugin's answer for one document once, in the constructor, and serves later
 * questions from those members without another call.
 */
#include "hosted/documents/document_snapshot.h"

#include "hosted/documents/document_reference.h"

namespace quorvantis::framework::documents {

// Missing keys do not throw: they leave an empty path, false flags, an empty field map and an
// undefined update time.
DocumentSnapshot::DocumentSnapshot(FirebaseFirestore* firestore, const QCborMap& map)
    : m_firestore(firestore)
    , m_path(map.value(QStringLiteral("path")).toString())
    , m_exists(map.value(QStringLiteral("exists")).toBool())
    , m_data(map.value(QStringLiteral("data")).toMap())
    , m_fromCache(map.value(QStringLiteral("fromCache")).toBool())
    , m_updateTime(map.value(QStringLiteral("updateTime"))) {}

QString DocumentSnapshot::id() const {
    return m_path.section(QLatin1Char('/'), -1);
}

DocumentReference DocumentSnapshot::reference() const {
    return DocumentReference(m_firestore, m_path);
}

// Goes one map deeper per name: "address.city" looks up "address", then "city" inside it. A field
// whose own name contains a dot cannot be reached this way.
QCborValue DocumentSnapshot::get(const QString& fieldPath) const {
    QCborValue value = m_data;
    for (const QString& name : fieldPath.split(QLatin1Char('.'))) {
        if (!value.isMap() || !value.toMap().contains(name)) {
            // Undefined, so an absent field stays distinct from a stored null, which is returned
            // as null.
            return {};
        }
        value = value.toMap().value(name);
    }
    return value;
}

} // namespace quorvantis::framework::documents
