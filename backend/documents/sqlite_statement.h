#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvantis::backend {

// A value bound to one "?" of a statement: text, a blob (order keys) or an integer.
struct SqlParameter {
    enum class Kind { Text, Blob, Integer };
    Kind kind = Kind::Text;
    std::string bytes;
    std::int64_t integer = 0;

    static SqlParameter text(std::string value) { return {Kind::Text, std::move(value), 0}; }
    static SqlParameter blob(std::string value) { return {Kind::Blob, std::move(value), 0}; }
    static SqlParameter number(std::int64_t value) { return {Kind::Integer, {}, value}; }
};

// One prepared statement; every outside value reaches it as a bound parameter.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(const std::vector<SqlParameter>& parameters);
    // True while a row is available; throws RestError (INTERNAL) on a database failure.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_database;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace quorvantis::backend
