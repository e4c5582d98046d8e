#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

namespace leveldb {
class DB;
}

namespace quorvantis::runner::firebase {

// The last versions of the documents one user read or wrote, on disk in a leveldb database: the key is
// the document's path, the value its REST form (fields, create and update time).
class DocumentCache {
public:
    ~DocumentCache();
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;

    // The cache in that folder, created when absent; nothing when it cannot be opened (held by another
    // process, damaged), the reason in `error`.
    static std::unique_ptr<DocumentCache> open(const QString& folder, QString* error = nullptr);

    std::optional<QJsonObject> get(const QString& path) const;
    void put(const QString& path, const QJsonObject& document);
    void remove(const QString& path);

private:
    explicit DocumentCache(std::unique_ptr<leveldb::DB> database);

    std::unique_ptr<leveldb::DB> m_database;
};

} // namespace quorvantis::runner::firebase
