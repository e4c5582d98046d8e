/*
 * Opens a SQLite database, runs plain SQL on it and wraps work in a transaction, turning SQLite
 * failures into INTERNAL errors. Statements made by prepare must be destroyed before the
 * connection, since sqlite3_close refuses while one is unfinalized.
 */
#include "documents/sqlite_connection.h"

#include "documents/rest_error.h"

#include <sqlite3.h>

namespace quorvantis::backend {

SqliteConnection::SqliteConnection(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &m_database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the reason and needs closing
        // here: the destructor does not run when the constructor throws.
        const std::string reason = m_database ? sqlite3_errmsg(m_database) : "out of memory";
        sqlite3_close(m_database);
        throw RestError(RestError::Code::Internal, "Cannot open the document database: " + reason);
    }
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close(m_database);
}

void SqliteConnection::execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_database, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "unknown";
        sqlite3_free(error);
        throw RestError(RestError::Code::Internal, "Document database failure: " + reason);
    }
}

void SqliteConnection::inTransaction(const std::function<void()>& work) {
    // IMMEDIATE takes the write lock before `work` reads anything. SQLite has no nested BEGIN, so
    // `work` must not call inTransaction on this connection.
    execute("BEGIN IMMEDIATE");
    try {
        work();
    } catch (...) {
        execute("ROLLBACK");
        throw;
    }
    execute("COMMIT");
}

} // namespace quorvantis::backend
