/*
 * Translates a structured query into SQL text and the values bound to it. The constructor adds
 * scope, filters, orders and cursors in turn, and the select and count methods later join the
 * finished pieces. Placeholders are bound by position, so each step must push its parameters in
 * the order its question marks appear in the text. ORDER BY parameters wait in a list of their
 * own, because cursors still add WHERE conditions after the orders are handled.
 */
#include "documents/query_sql.h"

#include "documents/rest_error.h"

#include <algorithm>

namespace quorvantis::backend {

using nlohmann::json;
using Filter = StructuredQuery::Filter;
using Operator = Filter::Operator;

namespace {

const char* const kFrom = " FROM documents AS d WHERE ";

std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ", ?";
    }
    return text;
}

// True for an empty list; one value of another type makes it false and sends the filter to the
// order-key comparison.
bool allOfType(const std::vector<json>& values, ValueCodec::Tag tag) {
    return std::all_of(values.begin(), values.end(),
                       [&](const json& v) { return ValueCodec::tagOf(v) == tag; });
}

// The smallest one-byte key above the keys of a type: a tag of 5 gives the byte 6, which sorts
// after any key starting with 5, however long.
std::string nextTagKey(ValueCodec::Tag tag) {
    return std::string(1, static_cast<char>(static_cast<unsigned char>(tag) + 1));
}

} // namespace

QuerySql::QuerySql(const StructuredQuery& query)
    : m_limit(query.limit) {
    addScope(query);
    for (const auto& filter : query.filters) {
        addFilter(filter);
    }
    for (const auto& order : query.orders) {
        if (!m_orderBy.empty()) {
            m_orderBy += ", ";
        }
        m_orderBy += keyOf(order.field, m_orderParameters) + (order.descending ? " DESC" : " ASC");
        if (!order.field.isDocumentName()) {
            // Ordering on a field leaves out the documents without it.
            addCondition("json_type(d.fields, ?) IS NOT NULL");
            m_whereParameters.push_back(SqlParameter::text(order.field.sqlJsonPath()));
        }
    }
    if (query.startAt) {
        addCursor(query, *query.startAt, true);
    }
    if (query.endAt) {
        addCursor(query, *query.endAt, false);
    }
}

// Has a side effect: for a field it also pushes the JSON path that its question mark needs, so
// call it once per appearance in the text and in text order. The document name is a column and
// binds nothing.
std::string QuerySql::keyOf(const FieldPath& field, std::vector<SqlParameter>& parameters) {
    if (field.isDocumentName()) {
        return "d.name_key";
    }
    parameters.push_back(SqlParameter::text(field.sqlJsonPath()));
    return "qv_order_key(json_extract(d.fields, ?))";
}

void QuerySql::addScope(const StructuredQuery& query) {
    if (!query.allDescendants) {
        addCondition("d.parent = ? AND d.collection_id = ?");
        m_whereParameters.push_back(SqlParameter::text(query.parent.relative()));
        m_whereParameters.push_back(SqlParameter::text(query.collectionId));
        return;
    }
    addCondition("d.collection_id = ?");
    m_whereParameters.push_back(SqlParameter::text(query.collectionId));
    if (!query.parent.isRoot()) {
        // The parent itself or any path below it: "p/" < below < "p0", as '0' follows '/'.
        const std::string parent = query.parent.relative();
        // For the parent "rooms/r1", "rooms/r1/logs/l1" has the parent "rooms/r1/logs", which lies
        // between the bounds. "rooms/r10" equals the upper bound and is kept out by the strict
        // comparison.
        addCondition("(d.parent = ? OR (d.parent > ? AND d.parent < ?))");
        m_whereParameters.push_back(SqlParameter::text(parent));
        m_whereParameters.push_back(SqlParameter::text(parent + "/"));
        m_whereParameters.push_back(SqlParameter::text(parent + "0"));
    }
}

void QuerySql::addFilter(const Filter& filter) {
    auto& parameters = m_whereParameters;
    const bool isName = filter.field.isDocumentName();
    if (filter.op == Operator::IsNull) {
        if (isName) {
            throw RestError::invalidArgument("__name__ is never null");
        }
        // A missing field or one of another type has no nullValue member, so json_type gives SQL
        // NULL and the row drops out; a stored JSON null gives the text 'null'.
        addCondition("json_type(d.fields, ?) = 'null'");
        parameters.push_back(SqlParameter::text(filter.field.sqlJsonPath() + ".nullValue"));
        return;
    }
    const bool direct = !isName && (filter.op == Operator::Equal || filter.op == Operator::In);
    // Equal takes this route as a list of one. A field of another type has no stringValue, so the
    // extract is NULL and matches nothing.
    if (direct && allOfType(filter.values, ValueCodec::Tag::String)) {
        addCondition("json_extract(d.fields, ?) IN (" + placeholders(filter.values.size()) + ")");
        parameters.push_back(SqlParameter::text(filter.field.sqlJsonPath() + ".stringValue"));
        for (const auto& value : filter.values) {
            parameters.push_back(SqlParameter::text(value["stringValue"].get<std::string>()));
        }
        return;
    }
    // SQLite extracts JSON true and false as 1 and 0, hence the number bound below. A list of
    // booleans under In goes through order keys instead.
    if (direct && filter.op == Operator::Equal && allOfType(filter.values, ValueCodec::Tag::Boolean)) {
        addCondition("json_extract(d.fields, ?) = ?");
        parameters.push_back(SqlParameter::text(filter.field.sqlJsonPath() + ".booleanValue"));
        parameters.push_back(SqlParameter::number(filter.values[0]["booleanValue"].get<bool>() ? 1 : 0));
        return;
    }
    // json_each yields no rows when the path is missing, so documents without the field, or with a
    // value that is not an array, do not match.
    if (filter.op == Operator::ArrayContains) {
        addCondition("EXISTS (SELECT 1 FROM json_each(d.fields, ?) AS e WHERE qv_order_key(e.value) = ?)");
        parameters.push_back(SqlParameter::text(filter.field.sqlJsonPath() + ".arrayValue.values"));
        parameters.push_back(SqlParameter::blob(ValueCodec::orderKey(filter.values[0])));
        return;
    }
    // Each comparison reads the key again, so the parameters follow the text in order.
    const auto compare = [&](const char* op, std::string bound) {
        std::string text = keyOf(filter.field, parameters) + op + "?";
        parameters.push_back(SqlParameter::blob(std::move(bound)));
        return text;
    };
    const auto between = [&](const char* lowOp, std::string low, const char* highOp, std::string high) {
        // Kept as two statements because the operands of one + may be evaluated in either order,
        // which could push the second bound's parameters before the first's.
        const std::string first = compare(lowOp, std::move(low));
        const std::string second = compare(highOp, std::move(high));
        addCondition(first + " AND " + second);
    };
    const std::string valueKey = ValueCodec::orderKey(filter.values[0]);
    const auto tag = ValueCodec::tagOf(filter.values[0]);
    // Ranges stay within the value's type: keys of one type share their first byte.
    switch (filter.op) {
    case Operator::Equal:
        addCondition(compare(" = ", valueKey));
        return;
    case Operator::In:
        addCondition(keyOf(filter.field, parameters) + " IN (" + placeholders(filter.values.size()) + ")");
        for (const auto& value : filter.values) {
            parameters.push_back(SqlParameter::blob(ValueCodec::orderKey(value)));
        }
        return;
    case Operator::NotEqual:
        // Unlike the ranges, this spans types: anything passes but the value itself and null.
        between(" <> ", valueKey, " <> ", ValueCodec::tagKey(ValueCodec::Tag::Null));
        return;
    case Operator::LessThan:
        // The tag key as lower bound keeps smaller types out: "less than 5" finds numbers below 5,
        // but not a NaN, which has another tag.
        between(" >= ", ValueCodec::tagKey(tag), " < ", valueKey);
        return;
    case Operator::LessThanOrEqual:
        between(" >= ", ValueCodec::tagKey(tag), " <= ", valueKey);
        return;
    case Operator::GreaterThan:
        between(" > ", valueKey, " < ", nextTagKey(tag));
        return;
    case Operator::GreaterThanOrEqual:
        between(" >= ", valueKey, " < ", nextTagKey(tag));
        return;
    // Both operators have returned before the switch.
    case Operator::ArrayContains:
    case Operator::IsNull:
        break;
    }
}

// Compares the order keys as a tuple. With orders a ascending and b descending, an exclusive start
// at (3, 7) becomes (a > 3) OR (a = 3 AND b < 7). The cursor needs at least one value and no more
// values than the query has orders.
void QuerySql::addCursor(const StructuredQuery& query, const StructuredQuery::Cursor& cursor, bool isStart) {
    auto& parameters = m_whereParameters;
    const auto equalUpTo = [&](std::size_t count) {
        // Starting from "1" keeps the text valid for a count of 0, where no key has to be equal.
        std::string text = "1";
        for (std::size_t j = 0; j < count; ++j) {
            const std::string key = keyOf(query.orders[j].field, parameters);
            text += " AND " + key + " = ?";
            parameters.push_back(SqlParameter::blob(ValueCodec::orderKey(cursor.values[j])));
        }
        return text;
    };
    std::string condition;
    for (std::size_t i = 0; i < cursor.values.size(); ++i) {
        // Past the cursor for a start, before it for an end, in the direction of that order.
        const bool greater = isStart != query.orders[i].descending;
        // Must run before the key is built, since both push parameters and the equalities come
        // first in the text.
        const std::string equal = equalUpTo(i);
        const std::string key = keyOf(query.orders[i].field, parameters);
        condition += (i == 0 ? "(" : " OR (") + equal + " AND " + key + (greater ? " > ?" : " < ?") + ")";
        parameters.push_back(SqlParameter::blob(ValueCodec::orderKey(cursor.values[i])));
    }
    // A start before the values and an end after them include the documents at the cursor.
    if (isStart == cursor.before) {
        condition += " OR (" + equalUpTo(cursor.values.size()) + ")";
    }
    // AND binds tighter than OR, so without the outer parentheses the later alternatives would
    // escape the scope and filters.
    addCondition("(" + condition + ")");
}

// The smaller of the two when both are set, so a limit of 50 and an upTo of 20 give 20; empty when
// neither is.
std::optional<std::int64_t> QuerySql::countLimit(std::optional<std::int64_t> upTo) const {
    if (m_limit && upTo) {
        return std::min(*m_limit, *upTo);
    }
    return m_limit ? m_limit : upTo;
}

// The query must carry at least one order, as ORDER BY is written even when m_orderBy is empty.
std::string QuerySql::selectSql() const {
    return std::string("SELECT d.path, d.fields, d.create_time, d.update_time") + kFrom + m_where +
           " ORDER BY " + m_orderBy + " LIMIT ?";
}

std::vector<SqlParameter> QuerySql::selectParameters() const {
    std::vector<SqlParameter> parameters = m_whereParameters;
    parameters.insert(parameters.end(), m_orderParameters.begin(), m_orderParameters.end());
    // SQLite reads a negative LIMIT as no limit, so the text stays the same for unlimited queries.
    parameters.push_back(SqlParameter::number(m_limit.value_or(-1)));
    return parameters;
}

// The limit sits in a subquery because outside it would apply to the single row that count(*)
// returns. Pass the same upTo to countParameters, or the placeholders and values will not match.
std::string QuerySql::countSql(std::optional<std::int64_t> upTo) const {
    if (!countLimit(upTo)) {
        return std::string("SELECT count(*)") + kFrom + m_where;
    }
    // Which rows a limit keeps depends on the order.
    return std::string("SELECT count(*) FROM (SELECT 1") + kFrom + m_where + " ORDER BY " + m_orderBy +
           " LIMIT ?)";
}

std::vector<SqlParameter> QuerySql::countParameters(std::optional<std::int64_t> upTo) const {
    const auto limit = countLimit(upTo);
    // The unlimited text has no ORDER BY, so the order parameters are left out too.
    if (!limit) {
        return m_whereParameters;
    }
    std::vector<SqlParameter> parameters = m_whereParameters;
    parameters.insert(parameters.end(), m_orderParameters.begin(), m_orderParameters.end());
    parameters.push_back(SqlParameter::number(*limit));
    return parameters;
}

} // namespace quorvantis::backend
