#pragma once

#include "documents/aggregation_query.h"
#include "documents/commit_request.h"
#include "documents/commit_view.h"
#include "documents/sqlite_connection.h"
#include "documents/structured_query.h"
#include "documents/timestamp.h"
#include "documents/value_codec.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The documents of one database in one SQLite file (or ":memory:"), read and written in the REST
// shapes: one row per document with its path, parent, collection id, fields (the REST JSON of the
// fields map) and create and update times. Requests are checked while they are parsed
// (CommitRequest, StructuredQuery, AggregationQuery), so the caller can apply its access rules to
// the parsed paths before the store is touched. Every operation throws RestError. Thread-safe.
class DocumentStore {
public:
    // Microseconds since the Unix epoch.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::int64_t kMaxPageSize = 300;
    static constexpr std::size_t kMaxDocumentBytes = 1'048'576;

    // The database is "projects/{projectId}/databases/{databaseId}/documents". Without a clock the
    // system clock is used; commit times never go backwards, whatever the clock does.
    DocumentStore(const std::string& file, const std::string& projectId, Clock clock = {},
                  const std::string& databaseId = "(default)");

    const std::string& root() const { return m_codec.root(); }
    const ValueCodec& codec() const { return m_codec; }

    // A `Document`, or NOT_FOUND.
    nlohmann::json get(const std::string& name);
    // {"documents": [...], "nextPageToken": ...} in name order; a page size of 0 means the largest.
    nlohmann::json list(const std::string& parentName, const std::string& collectionId,
                        std::int64_t pageSize = 0, const std::string& pageToken = {});
    // A `CommitResponse`: {"writeResults": [...], "commitTime": ...}. All writes or none: the check sees
    // the batch applied inside its transaction, and a check that throws leaves nothing written.
    nlohmann::json commit(const CommitRequest& request, const CommitCheck& check = {});
    nlohmann::json commit(const nlohmann::json& body, const CommitCheck& check = {}) {
        return commit(CommitRequest::fromJson(m_codec, body), check);
    }
    // A document's fields, or nothing when it does not exist.
    std::optional<nlohmann::json> fieldsOf(const ResourcePath& document);
    // The answer of ":runQuery": [{"document": ..., "readTime": ...}, ...], or [{"readTime": ...}].
    nlohmann::json runQuery(const StructuredQuery& query);
    nlohmann::json runQuery(const std::string& parentName, const nlohmann::json& body) {
        return runQuery(StructuredQuery::fromRunQueryBody(m_codec, parentName, body));
    }
    // The answer of ":runAggregationQuery": [{"result": {"aggregateFields": {...}}, "readTime": ...}].
    nlohmann::json runAggregationQuery(const AggregationQuery& query);
    nlohmann::json runAggregationQuery(const std::string& parentName, const nlohmann::json& body) {
        return runAggregationQuery(AggregationQuery::fromJson(m_codec, parentName, body));
    }
    // Deletes the document and every document of its subcollections at any depth, all or none.
    void removeTree(const ResourcePath& document);

private:
    struct StoredDocument {
        nlohmann::json fields;
        std::string createTime;
        std::string updateTime;
    };

    void createSchema();
    void registerFunctions();
    Timestamp nextCommitTime();
    std::string readTime();
    std::optional<StoredDocument> load(const ResourcePath& path);
    // Applies one write and records it in the view, when there is one.
    nlohmann::json apply(const DocumentWrite& write, const Timestamp& commitTime, CommitView* view);
    // `after` receives the document's fields as written.
    nlohmann::json applyUpdate(const DocumentWrite& write, const std::optional<StoredDocument>& existing,
                               const Timestamp& commitTime, std::optional<nlohmann::json>& after);
    void store(const ResourcePath& path, const nlohmann::json& fields, const std::string& createTime,
               const std::string& updateTime);
    nlohmann::json documentJson(const std::string& relativePath, const std::string& fields,
                                const std::string& createTime, const std::string& updateTime) const;

    ValueCodec m_codec;
    Clock m_clock;
    std::mutex m_mutex;
    SqliteConnection m_database;
};

} // namespace quorvantis::backend
