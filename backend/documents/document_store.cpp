/*
 * Keeps documents in one SQLite table and answers reads, listings, queries and commits in REST
 * JSON. A commit is one transaction: it takes a commit time, applies the writes in order, each
 * after its precondition, and lets an optional check inspect the result before it is kept. The
 * calls that read or change documents hold m_mutex, while helpers such as load, apply and the
 * clock methods rely on their caller for it. The name_key column, made by ValueCodec::orderKey
 * from the full name, gives listings both their order and their paging position.
 */
#include "documents/document_store.h"

#include "documents/document_fields.h"
#include "documents/query_sql.h"
#include "documents/rest_error.h"

#include <chrono>
#include <limits>
#include <sqlite3.h>

namespace quorvantis::backend {

using nlohmann::json;

namespace {

// Checks both ids before they become part of a path; "p" and "d" give
// projects/p/databases/d/documents.
std::string rootOf(const std::string& projectId, const std::string& databaseId) {
    ResourcePath::validateId(projectId);
    ResourcePath::validateId(databaseId);
    return "projects/" + projectId + "/databases/" + databaseId + "/documents";
}

std::int64_t systemMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The SQL face of ValueCodec::orderKey, over the JSON text of one stored value.
void orderKeyFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    // SQL NULL passes through as NULL instead of reaching json::parse, which would have no text to
    // read.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length, because sqlite3_value_bytes gives the size of the
    // UTF-8 form that this call settles.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    // SQLite calls this from C code, which an exception must not cross, so a failure becomes an
    // error of the running statement.
    try {
        const std::string key =
            ValueCodec::orderKey(json::parse(text, text + sqlite3_value_bytes(arguments[0])));
        // SQLITE_TRANSIENT makes SQLite copy the bytes before key is destroyed. The result is a
        // blob because SQLite compares blobs byte by byte.
        sqlite3_result_blob(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Clamps instead of wrapping. Overflow with a positive b means the sum passed the top of the
// range, otherwise the bottom, so the maximum plus 1 stays the maximum.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// Computes an increment. A missing or non-numeric current value yields the operand itself. Two
// integers stay an integer, so 5 and 3 give 8; once either is a double the sum is one, so 5 and
// 0.5 give 5.5. The operand must be a number.
json incremented(const json* current, const json& operand) {
    const auto currentInteger = current ? ValueCodec::integerOf(*current) : std::nullopt;
    const auto currentDouble = current ? ValueCodec::doubleOf(*current) : std::nullopt;
    if (!currentInteger && !currentDouble) {
        return operand;
    }
    const auto operandInteger = ValueCodec::integerOf(operand);
    if (currentInteger && operandInteger) {
        return ValueCodec::integerValue(saturatingAdd(*currentInteger, *operandInteger));
    }
    const double base = currentInteger ? static_cast<double>(*currentInteger) : *currentDouble;
    const double step =
        operandInteger ? static_cast<double>(*operandInteger) : *ValueCodec::doubleOf(operand);
    return ValueCodec::doubleValue(base + step);
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Reading the bytes as unsigned keeps the index positive for values from 0x80 up; 0xC3 becomes
    // "c3".
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

// Reverses hex and accepts just the form it writes, two lowercase digits per byte: "6162" gives
// "ab", while "616" and "6A" are refused.
std::string unhex(const std::string& text) {
    const auto digit = [&](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        throw RestError::invalidArgument("Invalid page token");
    };
    if (text.size() % 2 != 0) {
        throw RestError::invalidArgument("Invalid page token");
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        out += static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1]));
    }
    return out;
}

} // namespace

// An empty clock selects the system clock; either way the time is in microseconds.
DocumentStore::DocumentStore(const std::string& file, const std::string& projectId, Clock clock,
                             const std::string& databaseId)
    : m_codec(rootOf(projectId, databaseId))
    , m_clock(clock ? std::move(clock) : Clock(systemMicroseconds))
    , m_database(file) {
    createSchema();
    registerFunctions();
}

void DocumentStore::createSchema() {
    // In WAL mode, NORMAL skips the sync at each commit: a power cut may lose the latest commits
    // but leaves the database consistent.
    m_database.execute("PRAGMA journal_mode = WAL");
    m_database.execute("PRAGMA synchronous = NORMAL");
    // Paths are stored without the root. The parent column names what owns the collection, not the
    // collection itself: users/a/posts/b has parent users/a and collection_id posts.
    m_database.execute("CREATE TABLE IF NOT EXISTS documents ("
                       " path TEXT PRIMARY KEY NOT NULL,"
                       " parent TEXT NOT NULL,"
                       " collection_id TEXT NOT NULL,"
                       " name_key BLOB NOT NULL,"
                       " fields TEXT NOT NULL,"
                       " create_time TEXT NOT NULL,"
                       " update_time TEXT NOT NULL)");
    // Matches the lookup in list: two equality tests, then name_key in order, so a page needs no
    // separate sort.
    m_database.execute(
        "CREATE INDEX IF NOT EXISTS documents_by_parent ON documents (parent, collection_id, name_key)");
    // Leaves out the parent, so collections with the same id under different parents can be read
    // together in name order.
    m_database.execute(
        "CREATE INDEX IF NOT EXISTS documents_by_group ON documents (collection_id, name_key)");
    // The CHECK holds the table to one row, which carries the time of the last commit across
    // restarts.
    m_database.execute("CREATE TABLE IF NOT EXISTS store_clock (id INTEGER PRIMARY KEY CHECK (id = 1),"
                       " last_commit INTEGER NOT NULL)");
}

// SQL functions belong to the connection and are not saved in the file as the tables are, so they
// are registered at each start.
void DocumentStore::registerFunctions() {
    if (sqlite3_create_function_v2(m_database.handle(), "qv_order_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, orderKeyFunction, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw RestError(RestError::Code::Internal, "Cannot register the document functions");
    }
}

// Makes commit times strictly increase even when the clock stalls or steps back: with 1000 stored
// and a clock at 990 the result is 1001. It must run inside the commit's transaction, so that a
// batch rolled back also gives back its time.
Timestamp DocumentStore::nextCommitTime() {
    auto last = m_database.prepare("SELECT last_commit FROM store_clock WHERE id = 1");
    const std::int64_t now = m_clock();
    const Timestamp time{last.step() ? std::max(now, last.integer(0) + 1) : now};
    m_database
        .prepare("INSERT INTO store_clock (id, last_commit) VALUES (1, ?)"
                 " ON CONFLICT (id) DO UPDATE SET last_commit = excluded.last_commit")
        .bind({SqlParameter::number(time.microseconds)})
        .run();
    return time;
}

// Writes nothing and adds no 1: with 1000 stored and a clock at 990 it gives 1000, so a read is
// not dated before the last commit it can see.
std::string DocumentStore::readTime() {
    auto last = m_database.prepare("SELECT last_commit FROM store_clock WHERE id = 1");
    const std::int64_t now = m_clock();
    return Timestamp{last.step() ? std::max(now, last.integer(0)) : now}.toRfc3339();
}

// Takes no lock, so that commit can call it while holding m_mutex, and sees the earlier writes of
// the open transaction.
std::optional<DocumentStore::StoredDocument> DocumentStore::load(const ResourcePath& path) {
    auto statement =
        m_database.prepare("SELECT fields, create_time, update_time FROM documents WHERE path = ?");
    statement.bind({SqlParameter::text(path.relative())});
    if (!statement.step()) {
        return std::nullopt;
    }
    return StoredDocument{json::parse(statement.text(0)), statement.text(1), statement.text(2)};
}

json DocumentStore::documentJson(const std::string& relativePath, const std::string& fields,
                                 const std::string& createTime, const std::string& updateTime) const {
    json document = {
        {"name", root() + "/" + relativePath}, {"createTime", createTime}, {"updateTime", updateTime}};
    json parsed = json::parse(fields);
    // A document without fields is shown without the "fields" key instead of with an empty object.
    if (!parsed.empty()) {
        document["fields"] = std::move(parsed);
    }
    return document;
}

json DocumentStore::get(const std::string& name) {
    const ResourcePath path = ResourcePath::fromName(root(), name);
    if (!path.isDocument()) {
        throw RestError::invalidArgument("Not a document path: \"" + name + "\"");
    }
    std::lock_guard lock(m_mutex);
    auto statement =
        m_database.prepare("SELECT fields, create_time, update_time FROM documents WHERE path = ?");
    statement.bind({SqlParameter::text(path.relative())});
    if (!statement.step()) {
        throw RestError(RestError::Code::NotFound, "Document \"" + name + "\" not found.");
    }
    return documentJson(path.relative(), statement.text(0), statement.text(1), statement.text(2));
}

json DocumentStore::list(const std::string& parentName, const std::string& collectionId,
                         std::int64_t pageSize, const std::string& pageToken) {
    const ResourcePath parent = ResourcePath::fromName(root(), parentName);
    if (parent.isCollection()) {
        throw RestError::invalidArgument("A collection's parent is the database root or a document");
    }
    const ResourcePath collection = parent.child(collectionId);
    if (pageSize < 0) {
        throw RestError::invalidArgument("pageSize must not be negative");
    }
    // A size of 0 asks for the maximum, and larger sizes are cut to it.
    const std::int64_t size = pageSize == 0 ? kMaxPageSize : std::min(pageSize, kMaxPageSize);
    // The token is the id of the last document of the previous page.
    const std::string after = pageToken.empty() ? std::string() : unhex(pageToken);
    // Without a token the key stays empty, which sorts before any longer key, so the first page
    // starts at the beginning.
    std::string afterKey;
    if (!pageToken.empty()) {
        // Rebuilds the key that store wrote for that document. The search takes keys greater than
        // it, so paging goes on even if the document has since been deleted.
        afterKey = ValueCodec::orderKey({{"referenceValue", collection.child(after).name(root())}});
    }
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("SELECT path, fields, create_time, update_time FROM documents"
                                        " WHERE parent = ? AND collection_id = ? AND name_key > ?"
                                        " ORDER BY name_key LIMIT ?");
    // Asks for one row more than the page holds, to learn whether another page follows: with a
    // size of 2 and 3 matches, the third row just sets more.
    statement.bind({SqlParameter::text(parent.relative()), SqlParameter::text(collectionId),
                    SqlParameter::blob(afterKey), SqlParameter::number(size + 1)});
    json documents = json::array();
    std::string lastId;
    bool more = false;
    while (statement.step()) {
        if (static_cast<std::int64_t>(documents.size()) == size) {
            more = true;
            break;
        }
        const std::string path = statement.text(0);
        lastId = ResourcePath::fromRelative(path).lastSegment();
        documents.push_back(documentJson(path, statement.text(1), statement.text(2), statement.text(3)));
    }
    json page = json::object();
    if (!documents.empty()) {
        page["documents"] = std::move(documents);
    }
    // lastId belongs to the last document returned, not to the extra row, so the next page begins
    // with that row.
    if (more) {
        page["nextPageToken"] = hex(lastId);
    }
    return page;
}

// Takes the lock itself, unlike load, which the view's loader uses within a commit.
std::optional<json> DocumentStore::fieldsOf(const ResourcePath& document) {
    std::lock_guard lock(m_mutex);
    std::optional<StoredDocument> stored = load(document);
    if (!stored) {
        return std::nullopt;
    }
    return std::move(stored->fields);
}

json DocumentStore::commit(const CommitRequest& request, const CommitCheck& check) {
    std::lock_guard lock(m_mutex);
    json results = json::array();
    Timestamp commitTime;
    // An exception from a write or from the check leaves this lambda and rolls back the whole
    // batch, the stored commit time included.
    m_database.inTransaction([&] {
        // Taken once, so that the writes of a batch share one time.
        commitTime = nextCommitTime();
        std::optional<CommitView> view;
        if (check) {
            // The loader reads inside the open transaction. That suits documents the batch did not
            // write; for the written ones the view holds its own copies.
            view.emplace([this](const ResourcePath& path) -> std::optional<json> {
                std::optional<StoredDocument> stored = load(path);
                return stored ? std::optional<json>(std::move(stored->fields)) : std::nullopt;
            });
        }
        // Order matters: each write loads the state its predecessors left, so a document created
        // by one write exists for the precondition of the next.
        for (const auto& write : request.writes) {
            results.push_back(apply(write, commitTime, view ? &*view : nullptr));
        }
        // Runs after the last write, when the view holds the final state of each written document.
        if (check) {
            check(*view);
        }
    });
    json response = {{"commitTime", commitTime.toRfc3339()}};
    if (!results.empty()) {
        response["writeResults"] = std::move(results);
    }
    return response;
}

json DocumentStore::apply(const DocumentWrite& write, const Timestamp& commitTime, CommitView* view) {
    const std::optional<StoredDocument> existing = load(write.document);
    const std::string name = write.document.name(root());
    const auto& precondition = write.precondition;
    if (precondition.exists == true && !existing) {
        throw RestError(RestError::Code::NotFound, "No document to update: " + name);
    }
    if (precondition.exists == false && existing) {
        throw RestError(RestError::Code::AlreadyExists, "Document already exists: " + name);
    }
    // An absent document fails this requirement too. Times are compared after parsing, not as
    // text.
    if (precondition.updateTime &&
        (!existing || Timestamp::parse(existing->updateTime) != *precondition.updateTime)) {
        throw RestError(RestError::Code::FailedPrecondition,
                        "The document's update time is not the one required: " + name);
    }
    // Stays empty for a delete, which the view reports as an absent document. Deleting a missing
    // document succeeds unless a precondition forbids it.
    std::optional<json> after;
    json result = json::object();
    if (write.kind == DocumentWrite::Kind::Delete) {
        m_database.prepare("DELETE FROM documents WHERE path = ?")
            .bind({SqlParameter::text(write.document.relative())})
            .run();
    } else {
        result = applyUpdate(write, existing, commitTime, after);
    }
    // existing was loaded before the change, so it still holds the fields this write found.
    if (view) {
        view->record(write.document, existing ? std::optional<json>(existing->fields) : std::nullopt, after);
    }
    return result;
}

json DocumentStore::applyUpdate(const DocumentWrite& write, const std::optional<StoredDocument>& existing,
                                const Timestamp& commitTime, std::optional<json>& after) {
    // Without a mask the given fields replace the stored ones as a whole.
    DocumentFields fields(write.fields);
    if (write.updateMask) {
        // With a mask the stored fields are the base and just the listed paths change: given a
        // alone and a mask of a and b, a is set, b is removed and a stored c stays.
        fields = DocumentFields(existing ? existing->fields : json::object());
        const DocumentFields given(write.fields);
        for (const auto& path : *write.updateMask) {
            const json* value = given.find(path);
            if (value) {
                fields.set(path, *value);
            } else {
                fields.remove(path);
            }
        }
    }
    json transformResults = json::array();
    // Transforms run after the mask and build on each other: two increments by 1 on a field
    // holding 5 return 6 and 7. RequestTime uses the commit time, so it equals the update time of
    // a changed document.
    for (const auto& transform : write.transforms) {
        json value = transform.operation == DocumentWrite::Transform::Operation::RequestTime
                         ? json{{"timestampValue", commitTime.toRfc3339()}}
                         : incremented(fields.find(transform.field), transform.operand);
        fields.set(transform.field, value);
        transformResults.push_back(std::move(value));
    }
    // Measures the JSON text of the final fields, after mask and transforms, so a small write can
    // fail on a document that is already large.
    if (fields.map().dump().size() > kMaxDocumentBytes) {
        throw RestError::invalidArgument("A document holds at most 1 MiB of fields: " +
                                         write.document.name(root()));
    }
    json result = json::object();
    // A write that changes nothing keeps the document's update time.
    if (existing && existing->fields == fields.map()) {
        result["updateTime"] = existing->updateTime;
    } else {
        const std::string updateTime = commitTime.toRfc3339();
        // An existing document keeps its creation time; a new one gets the same time for both.
        store(write.document, fields.map(), existing ? existing->createTime : updateTime, updateTime);
        result["updateTime"] = updateTime;
    }
    if (!write.transforms.empty()) {
        result["transformResults"] = std::move(transformResults);
    }
    // take moves the fields out, so it has to come after their last use.
    after = fields.take();
    return result;
}

void DocumentStore::store(const ResourcePath& path, const json& fields, const std::string& createTime,
                          const std::string& updateTime) {
    const ResourcePath collection = path.parent();
    // On conflict just the fields and the update time change, since the other columns follow from
    // the path or date from the creation.
    m_database
        .prepare(
            "INSERT INTO documents (path, parent, collection_id, name_key, fields, create_time, update_time)"
            " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (path) DO UPDATE SET"
            " fields = excluded.fields, update_time = excluded.update_time")
        .bind({SqlParameter::text(path.relative()), SqlParameter::text(collection.parent().relative()),
               SqlParameter::text(collection.lastSegment()),
               SqlParameter::blob(ValueCodec::orderKey({{"referenceValue", path.name(root())}})),
               SqlParameter::text(fields.dump()), SqlParameter::text(createTime),
               SqlParameter::text(updateTime)})
        .run();
}

// Deletes outside commit, so no precondition or CommitCheck applies and the stored commit time
// does not move. For users/a this takes users/a/posts/b but leaves users/ab. A missing document is
// no error, and what lies below it still goes.
void DocumentStore::removeTree(const ResourcePath& document) {
    if (!document.isDocument()) {
        throw RestError::invalidArgument("Not a document path: \"" + document.relative() + "\"");
    }
    const std::string path = document.relative();
    std::lock_guard lock(m_mutex);
    // One statement, so one transaction. The paths below the document sort from path + "/" up to, not
    // including, path + "0" ("0" follows "/").
    m_database.prepare("DELETE FROM documents WHERE path = ? OR (path >= ? AND path < ?)")
        .bind({SqlParameter::text(path), SqlParameter::text(path + "/"), SqlParameter::text(path + "0")})
        .run();
}

json DocumentStore::runQuery(const StructuredQuery& query) {
    const QuerySql sql(query);
    std::lock_guard lock(m_mutex);
    // Read under the same lock as the rows, so no commit through this store can fall between the
    // time and the results.
    const std::string time = readTime();
    auto statement = m_database.prepare(sql.selectSql());
    statement.bind(sql.selectParameters());
    json results = json::array();
    while (statement.step()) {
        results.push_back({{"document", documentJson(statement.text(0), statement.text(1), statement.text(2),
                                                     statement.text(3))},
                           {"readTime", time}});
    }
    // A query without matches still answers with one entry, which carries just the read time.
    if (results.empty()) {
        results.push_back({{"readTime", time}});
    }
    return results;
}

json DocumentStore::runAggregationQuery(const AggregationQuery& query) {
    const QuerySql sql(query.query);
    std::lock_guard lock(m_mutex);
    const std::string time = readTime();
    json fields = json::object();
    // Each count runs its own statement, but the lock is held across the loop, so they describe
    // the same state as the shared read time.
    for (const auto& count : query.counts) {
        // The SQL and its parameters must be built from the same limit, so that placeholders and
        // bound values agree.
        auto statement = m_database.prepare(sql.countSql(count.upTo));
        statement.bind(sql.countParameters(count.upTo));
        statement.step();
        fields[count.alias] = ValueCodec::integerValue(statement.integer(0));
    }
    json answer = json::object();
    answer["result"] = {{"aggregateFields", std::move(fields)}};
    answer["readTime"] = time;
    return json::array({std::move(answer)});
}

} // namespace quorvantis::backend
