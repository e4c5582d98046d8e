/*
 * Keeps documents as JSON text in leveldb, keyed by path. An instance comes from open, which
 * prepares the folder and the database, as the constructor is private. After that failures stay
 * soft: a failed read looks like a missing document, and a failed write or removal only logs a
 * warning, so callers are not told.
 */
#include "document_cache.h"

#include "rest_json.h"

#include <QDir>
#include <QJsonDocument>
#include <leveldb/db.h>

namespace quorvantis::runner::firebase {

namespace {

// A cache that cannot be written only costs the offline copy; the store holds the truth.
void warnOnFailure(const leveldb::Status& status) {
    if (!status.ok()) {
        qWarning("[FIRESTORE] Local document cache not updated: %s", status.ToString().c_str());
    }
}

} // namespace

DocumentCache::DocumentCache(std::unique_ptr<leveldb::DB> database)
    : m_database(std::move(database)) {}

// Defined here, where leveldb::DB is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
DocumentCache::~DocumentCache() = default;

std::unique_ptr<DocumentCache> DocumentCache::open(const QString& folder, QString* error) {
    // The user's documents: the folder is theirs alone, whatever rights the store gives its files.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        // The caller may pass no error text; on success it is left as it was.
        if (error != nullptr) {
            *error = QStringLiteral("cannot create ") + folder;
        }
        return nullptr;
    }
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB* raw = nullptr;
    const leveldb::Status status = leveldb::DB::Open(options, QFile::encodeName(folder).toStdString(), &raw);
    if (!status.ok()) {
        if (error != nullptr) {
            *error = QString::fromStdString(status.ToString());
        }
        return nullptr;
    }
    // std::make_unique could not reach the private constructor.
    return std::unique_ptr<DocumentCache>(new DocumentCache(std::unique_ptr<leveldb::DB>(raw)));
}

std::optional<QJsonObject> DocumentCache::get(const QString& path) const {
    std::string value;
    if (!m_database->Get(leveldb::ReadOptions(), path.toStdString(), &value).ok()) {
        return std::nullopt;
    }
    const QJsonDocument document = RestJson::parse(QByteArray::fromStdString(value));
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

void DocumentCache::put(const QString& path, const QJsonObject& document) {
    // Replaces an earlier version at the same path. The default options do not sync, so a system
    // crash can lose the latest writes, while a crash of this process alone does not.
    warnOnFailure(m_database->Put(leveldb::WriteOptions(), path.toStdString(),
                                  RestJson::serialize(QJsonDocument(document)).toStdString()));
}

void DocumentCache::remove(const QString& path) {
    // Removing a path that is not stored is no error in leveldb and logs nothing.
    warnOnFailure(m_database->Delete(leveldb::WriteOptions(), path.toStdString()));
}

} // namespace quorvantis::runner::firebase
