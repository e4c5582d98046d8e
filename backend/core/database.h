#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace quorvantis::backend {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stand-in's state: one SQLite connection shared by the request threads. Every statement takes its
// values as bound parameters; callers never build SQL from request data.
class Database {
public:
    // A text parameter bound where it lies, for the values of a hundred megabytes; the caller keeps it
    // alive for the statement. Rows never hold one.
    struct TextRef {
        std::string_view text;
    };
    using Value = std::variant<std::nullptr_t, std::int64_t, std::string, TextRef>;
    using Row = std::vector<Value>;

    // An empty path keeps everything in memory.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void execute(const std::string& sql, const std::vector<Value>& params = {});
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {});
    // Whether a table has a column; table is a name from the caller's code, never request data.
    bool hasColumn(const std::string& table, const std::string& column);
    // A value of a hundred megabytes written or read where its row keeps it, without a copy of the whole
    // row: the row was inserted with zeroblob(the size) in that column, the table's last (SQLite builds a
    // row whole when a zeroblob is followed by other columns). Names are from the caller's code.
    void writeInPlace(const std::string& table, const std::string& column, std::int64_t rowid,
                      std::string_view bytes);
    std::string readInPlace(const std::string& table, const std::string& column, std::int64_t rowid);

    // Held by callers that need several statements to see one state.
    std::recursive_mutex& mutex() { return m_mutex; }
    // Runs `work` in one write transaction under the mutex, so no other thread's statement lands inside
    // it: committed when it returns, rolled back when it throws.
    void inTransaction(const std::function<void()>& work);

    static std::string text(const Value& value);
    // The same text, moved out of a row's value instead of copied.
    static std::string takeText(Value& value);
    static std::int64_t integer(const Value& value);
    static bool isNull(const Value& value) { return std::holds_alternative<std::nullptr_t>(value); }

private:
    std::vector<Row> run(const std::string& sql, const std::vector<Value>& params);

    sqlite3* m_db = nullptr;
    std::recursive_mutex m_mutex;
};

} // namespace quorvantis::backend
