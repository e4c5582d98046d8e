/*
 * Wraps one prepared SQLite statement from compilation to finalization. The expected order is
 * construct, bind, then step until it returns false, reading columns after each true. There is no
 * reset, so an object serves one execution.
 */
#include "documents/sqlite_statement.h"

#include "documents/rest_error.h"

#include <sqlite3.h>

namespace quorvantis::backend {

namespace {

// sqlite3_errmsg describes the latest call on the connection, so this must run before any other
// call on it.
[[noreturn]] void fail(sqlite3* database) {
    throw RestError(RestError::Code::Internal,
                    std::string("Document database failure: ") + sqlite3_errmsg(database));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* database, const std::string& sql)
    : m_database(database) {
    if (sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        fail(database);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

SqliteStatement& SqliteStatement::bind(const std::vector<SqlParameter>& parameters) {
    // SQLite numbers placeholders from 1, so the first parameter goes to the first "?".
    int index = 1;
    for (const auto& parameter : parameters) {
        int result = SQLITE_OK;
        switch (parameter.kind) {
        case SqlParameter::Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the parameters may be temporaries
            // that die before step.
            result = sqlite3_bind_text(m_statement, index, parameter.bytes.data(),
                                       static_cast<int>(parameter.bytes.size()), SQLITE_TRANSIENT);
            break;
        case SqlParameter::Kind::Blob:
            result = sqlite3_bind_blob(m_statement, index, parameter.bytes.data(),
                                       static_cast<int>(parameter.bytes.size()), SQLITE_TRANSIENT);
            break;
        case SqlParameter::Kind::Integer:
            result = sqlite3_bind_int64(m_statement, index, parameter.integer);
            break;
        }
        if (result != SQLITE_OK) {
            fail(m_database);
        }
        ++index;
    }
    return *this;
}

bool SqliteStatement::step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result != SQLITE_DONE) {
        fail(m_database);
    }
    return false;
}

void SqliteStatement::run() {
    // Rows are discarded if the statement yields them; stepping to the end makes sure it
    // completes.
    while (step()) {
    }
}

std::string SqliteStatement::text(int column) const {
    const auto* data = sqlite3_column_text(m_statement, column);
    // The size is asked after the text because fetching the text may convert the value, and the
    // length must be that of the converted form. Passing it on keeps embedded NULs.
    const int size = sqlite3_column_bytes(m_statement, column);
    // SQL NULL and an empty text both come back empty; isNull tells them apart.
    return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// SQL NULL reads as 0.
std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

// Ask this before text or integer on the same column: SQLite leaves the type undefined after a
// conversion.
bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

} // namespace quorvantis::backend
