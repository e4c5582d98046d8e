#pragma once

#include "documents/sqlite_statement.h"

#include <functional>
#include <string>

namespace quorvantis::backend {

// One SQLite database (a file or ":memory:"), closed with the object.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_database; }
    void execute(const std::string& sql);
    SqliteStatement prepare(const std::string& sql) { return SqliteStatement(m_database, sql); }
    // Runs `work` inside one write transaction: committed when it returns, rolled back when it throws.
    void inTransaction(const std::function<void()>& work);

private:
    sqlite3* m_database = nullptr;
};

} // namespace quorvantis::backend
