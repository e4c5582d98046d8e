/*
 * Runs SQL over one SQLite connection: execute and query both go through run, which prepares,
 * binds, steps and gathers rows under the mutex. Large values bypass run and move in pieces
 * through SQLite's incremental blob calls, under the same mutex. A failed prepare, step or blob
 * call throws DatabaseError, and the owning pointers release the statement or blob on that path
 * too. The mutex is recursive, so inTransaction can hold it while its work calls back into the
 * same object.
 */
#include "core/database.h"

#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace quorvantis::backend {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct BlobCloser {
    void operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }
};
using Blob = std::unique_ptr<sqlite3_blob, BlobCloser>;

// SQLite's offsets and lengths are ints; its values stay far below that.
constexpr std::size_t kBlobPiece = std::size_t(1) << 26;

void bind(sqlite3_stmt* statement, int index, const Database::Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // The parameters outlive the statement, so SQLite need not copy them.
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else if (const auto* ref = std::get_if<Database::TextRef>(&value)) {
        // The viewed bytes are bound in place, so they must stay unchanged until run returns.
        sqlite3_bind_text(statement, index, ref->text.data(), static_cast<int>(ref->text.size()),
                          SQLITE_STATIC);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

// Value has no type for reals or blobs, so both leave through the default branch as text: a stored
// 1.5 becomes "1.5".
Database::Value column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, index));
    case SQLITE_NULL:
        return nullptr;
    default: {
        // The text call comes first because it may convert the value; the byte count then
        // describes the converted form and keeps embedded zero bytes.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
    }
    }
}

} // namespace

Database::Database(const std::filesystem::path& file) {
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    if (sqlite3_open_v2(name.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw DatabaseError("cannot open " + name + ": " + message);
    }
    // A lock held by another connection is waited for up to five seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(m_db, 5000);
    execute("PRAGMA journal_mode = WAL");
    // SQLite keeps this setting per connection, so it has to be made at each open.
    execute("PRAGMA foreign_keys = ON");
}

Database::~Database() {
    sqlite3_close(m_db);
}

void Database::execute(const std::string& sql, const std::vector<Value>& params) {
    run(sql, params);
}

std::vector<Database::Row> Database::query(const std::string& sql, const std::vector<Value>& params) {
    return run(sql, params);
}

void Database::inTransaction(const std::function<void()>& work) {
    std::lock_guard lock(m_mutex);
    // IMMEDIATE takes the write lock now, so a busy database fails before work has run. It stands
    // outside the try because SQLite has no nested BEGIN: an inner call fails here and leaves the
    // rollback to the outer one.
    execute("BEGIN IMMEDIATE");
    try {
        work();
        execute("COMMIT");
    } catch (...) {
        // A failed COMMIT can leave the transaction open, and the connection is shared.
        if (sqlite3_get_autocommit(m_db) == 0) {
            // Some errors make SQLite roll back by itself; a second ROLLBACK would then fail and
            // its exception would replace the original one.
            execute("ROLLBACK");
        }
        throw;
    }
}

bool Database::hasColumn(const std::string& table, const std::string& column) {
    // A name cannot be a bound parameter here, hence the concatenation. Column 1 of table_info is
    // the column's name, and an unknown table yields no rows, so the answer is false.
    for (const auto& row : run("PRAGMA table_info(" + table + ")", {})) {
        if (text(row[1]) == column) {
            return true;
        }
    }
    return false;
}

void Database::writeInPlace(const std::string& table, const std::string& column, std::int64_t rowid,
                            std::string_view bytes) {
    std::lock_guard lock(m_mutex);
    sqlite3_blob* raw = nullptr;
    const int opened = sqlite3_blob_open(m_db, "main", table.c_str(), column.c_str(), rowid, 1, &raw);
    const Blob blob(raw);
    // An incremental write cannot change a value's length, so the row must already hold exactly
    // this many bytes.
    if (opened != SQLITE_OK || std::size_t(sqlite3_blob_bytes(raw)) != bytes.size()) {
        throw DatabaseError(std::string("cannot write in place: ") + sqlite3_errmsg(m_db));
    }
    // Pieces are 64 MiB: a value of 150 MiB goes out as 64, 64 and 22.
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBlobPiece) {
        const std::size_t length = std::min(kBlobPiece, bytes.size() - offset);
        if (sqlite3_blob_write(raw, bytes.data() + offset, int(length), int(offset)) != SQLITE_OK) {
            throw DatabaseError(std::string("cannot write in place: ") + sqlite3_errmsg(m_db));
        }
    }
}

std::string Database::readInPlace(const std::string& table, const std::string& column, std::int64_t rowid) {
    std::lock_guard lock(m_mutex);
    sqlite3_blob* raw = nullptr;
    const int opened = sqlite3_blob_open(m_db, "main", table.c_str(), column.c_str(), rowid, 0, &raw);
    const Blob blob(raw);
    if (opened != SQLITE_OK) {
        throw DatabaseError(std::string("cannot read in place: ") + sqlite3_errmsg(m_db));
    }
    std::string bytes(std::size_t(sqlite3_blob_bytes(raw)), '\0');
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBlobPiece) {
        const std::size_t length = std::min(kBlobPiece, bytes.size() - offset);
        if (sqlite3_blob_read(raw, bytes.data() + offset, int(length), int(offset)) != SQLITE_OK) {
            throw DatabaseError(std::string("cannot read in place: ") + sqlite3_errmsg(m_db));
        }
    }
    return bytes;
}

std::vector<Database::Row> Database::run(const std::string& sql, const std::vector<Value>& params) {
    std::lock_guard lock(m_mutex);
    sqlite3_stmt* raw = nullptr;
    // The null last argument drops the unparsed tail, so only the first statement in sql runs;
    // pass one per call.
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        throw DatabaseError(std::string("cannot prepare: ") + sqlite3_errmsg(m_db));
    }
    const Statement statement(raw);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        bind(raw, static_cast<int>(i + 1), params[i]);
    }
    std::vector<Row> rows;
    for (;;) {
        // A statement without results is done at its first step, which is how execute gets its
        // work done through the same loop.
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE) {
            return rows;
        }
        if (step != SQLITE_ROW) {
            throw DatabaseError(std::string("statement failed: ") + sqlite3_errmsg(m_db));
        }
        Row row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            row.push_back(column(raw, c));
        }
        rows.push_back(std::move(row));
    }
}

std::string Database::text(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* ref = std::get_if<TextRef>(&value)) {
        return std::string(ref->text);
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    return {};
}

// Leaves a moved-from string in the row, so each value can be taken only once.
std::string Database::takeText(Value& value) {
    if (auto* text = std::get_if<std::string>(&value)) {
        return std::move(*text);
    }
    return Database::text(value);
}

// Text is not parsed: a stored "42" gives 0, just as null does.
std::int64_t Database::integer(const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return *number;
    }
    return 0;
}

} // namespace quorvantis::backend
