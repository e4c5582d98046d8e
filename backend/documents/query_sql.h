#pragma once

#include "documents/sqlite_statement.h"
#include "documents/structured_query.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// The SQL of a structured query over the documents table. Filters, order and cursors compare order
// keys (the `qv_order_key` function of the store over the field's JSON); equality on strings and
// booleans reads the typed member directly so that the common filters stay cheap. Every value and
// every JSON path is a bound parameter.
class QuerySql {
public:
    explicit QuerySql(const StructuredQuery& query);

    // Selects path, fields, create_time, update_time in the query's order.
    std::string selectSql() const;
    std::vector<SqlParameter> selectParameters() const;
    // Counts the rows the query returns, stopping at `upTo`.
    std::string countSql(std::optional<std::int64_t> upTo) const;
    std::vector<SqlParameter> countParameters(std::optional<std::int64_t> upTo) const;

private:
    static std::string keyOf(const FieldPath& field, std::vector<SqlParameter>& parameters);
    std::optional<std::int64_t> countLimit(std::optional<std::int64_t> upTo) const;
    void addScope(const StructuredQuery& query);
    void addFilter(const StructuredQuery::Filter& filter);
    void addCursor(const StructuredQuery& query, const StructuredQuery::Cursor& cursor, bool isStart);
    void addCondition(std::string sql) { m_where += " AND " + std::move(sql); }

    std::string m_where = "1";
    std::vector<SqlParameter> m_whereParameters;
    std::string m_orderBy;
    std::vector<SqlParameter> m_orderParameters;
    std::optional<std::int64_t> m_limit;
};

} // namespace quorvantis::backend
