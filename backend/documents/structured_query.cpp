/*
 * Turns the JSON of a query into a StructuredQuery, or throws INVALID_ARGUMENT for a form it does
 * not support. fromRunQueryBody unwraps the request body and fromJson fills the query step by
 * step: parent, collection, filters, orders, limit, cursors. The steps build on each other, as the
 * filters decide which orders are added and the completed orders decide how many values a cursor
 * may hold and which of them must be references. Nested AND filters end up in one flat list.
 */
#include "documents/structured_query.h"

#include "documents/request_shape.h"
#include "documents/rest_error.h"

#include <algorithm>
#include <set>

namespace quorvantis::backend {

using nlohmann::json;
using Filter = StructuredQuery::Filter;
using Operator = Filter::Operator;

namespace {

constexpr std::int64_t kMaxLimit = 2'147'483'647;

struct OperatorName {
    const char* name;
    Operator op;
};

// The operator names a fieldFilter may use. IsNull has no entry because it is reached only through
// EQUAL with a null value or through a unaryFilter.
constexpr OperatorName kFieldOperators[] = {
    {"EQUAL", Operator::Equal},
    {"NOT_EQUAL", Operator::NotEqual},
    {"LESS_THAN", Operator::LessThan},
    {"LESS_THAN_OR_EQUAL", Operator::LessThanOrEqual},
    {"GREATER_THAN", Operator::GreaterThan},
    {"GREATER_THAN_OR_EQUAL", Operator::GreaterThanOrEqual},
    {"IN", Operator::In},
    {"ARRAY_CONTAINS", Operator::ArrayContains},
};

// The operators whose field must take part in the ordering, as ordersOf arranges. NOT_EQUAL counts
// as one; IN, ARRAY_CONTAINS and IsNull do not.
bool isInequality(Operator op) {
    return op == Operator::NotEqual || op == Operator::LessThan || op == Operator::LessThanOrEqual ||
           op == Operator::GreaterThan || op == Operator::GreaterThanOrEqual;
}

FieldPath fieldReference(const json& item, std::string_view where) {
    RequestShape::onlyKeys(RequestShape::object(item, where), {"fieldPath"}, where);
    return FieldPath::parse(RequestShape::string(item, "fieldPath", where));
}

// Used for filter values and cursor values alike, so "__name__" is never compared with a plain
// string such as "u1".
void checkNameValue(const FieldPath& field, const json& value) {
    if (field.isDocumentName() && ValueCodec::tagOf(value) != ValueCodec::Tag::Reference) {
        throw RestError::invalidArgument("__name__ is compared with a referenceValue");
    }
}

// NaN is refused under every operator, null under all but IN. EQUAL with null never gets here,
// since fieldFilterOf has already turned it into IsNull. A null inside an IN list on "__name__"
// still fails, because checkNameValue wants a reference.
void checkComparable(const Filter& filter) {
    for (const auto& value : filter.values) {
        const auto tag = ValueCodec::tagOf(value);
        if (tag == ValueCodec::Tag::NaN || (tag == ValueCodec::Tag::Null && filter.op != Operator::In)) {
            throw RestError::invalidArgument("Null and NaN are only compared with unaryFilter");
        }
        checkNameValue(filter.field, value);
    }
}

Filter fieldFilterOf(const ValueCodec& codec, const json& item) {
    RequestShape::onlyKeys(item, {"field", "op", "value"}, "fieldFilter");
    Filter filter;
    // A missing "field" is passed on as JSON null, so the shape check deals with absent and
    // malformed fields in one place.
    filter.field = fieldReference(item.value("field", json()), "fieldFilter.field");
    const std::string& name = RequestShape::string(item, "op", "fieldFilter");
    const auto* found = std::find_if(std::begin(kFieldOperators), std::end(kFieldOperators),
                                     [&](const OperatorName& entry) { return name == entry.name; });
    if (found == std::end(kFieldOperators)) {
        throw RestError::invalidArgument("Unsupported field filter operator \"" + name + "\"");
    }
    filter.op = found->op;
    // Normalising comes first, so the tests below and the stored filter see the canonical form. A
    // missing "value" goes in as null.
    const json value = codec.normalise(item.value("value", json()));
    // {"op": "EQUAL", "value": {"nullValue": null}} becomes the same filter as a unaryFilter
    // IS_NULL: operator IsNull with no values. Returning here skips checkComparable, which would
    // refuse the null.
    if (filter.op == Operator::Equal && ValueCodec::tagOf(value) == ValueCodec::Tag::Null) {
        filter.op = Operator::IsNull;
        return filter;
    }
    if (filter.op == Operator::In) {
        // A value that is not an array gives JSON null here, and null counts as empty, so the size
        // test refuses it together with an array without elements.
        const json elements =
            value.contains("arrayValue") ? value["arrayValue"].value("values", json::array()) : json();
        if (elements.empty() || elements.size() > StructuredQuery::kMaxInValues) {
            throw RestError::invalidArgument("IN takes an arrayValue of 1 to 30 values");
        }
        // Each element becomes a value of its own, so checkComparable tests them one by one. For
        // the other operators the value stays whole, even when it is an array.
        filter.values.assign(elements.begin(), elements.end());
    } else {
        filter.values.push_back(value);
    }
    if (filter.op == Operator::ArrayContains && filter.field.isDocumentName()) {
        throw RestError::invalidArgument("ARRAY_CONTAINS does not apply to __name__");
    }
    checkComparable(filter);
    return filter;
}

Filter unaryFilterOf(const json& item) {
    RequestShape::onlyKeys(item, {"field", "op"}, "unaryFilter");
    if (RequestShape::string(item, "op", "unaryFilter") != "IS_NULL") {
        throw RestError::invalidArgument("Unsupported unary filter operator \"" +
                                         item["op"].get<std::string>() + "\"");
    }
    Filter filter;
    filter.field = fieldReference(item.value("field", json()), "unaryFilter.field");
    filter.op = Operator::IsNull;
    return filter;
}

// Walks the filter tree depth first and appends its leaves to `out`: AND(a, AND(b, c)) gives a, b,
// c. Flattening keeps the meaning because AND is the only composite operator accepted and all
// entries of the list must hold.
void collectFilters(const ValueCodec& codec, const json& item, std::vector<Filter>& out, int depth) {
    RequestShape::onlyKeys(item, {"fieldFilter", "compositeFilter", "unaryFilter"}, "filter");
    // The size test refuses an empty object as well as two kinds of filter side by side, so the
    // last branch below can take compositeFilter for granted. The depth test bounds the recursion
    // on nested input.
    if (item.size() != 1 || depth > ValueCodec::kMaxDepth) {
        throw RestError::invalidArgument("A filter is one fieldFilter, compositeFilter or unaryFilter");
    }
    if (item.contains("fieldFilter")) {
        out.push_back(fieldFilterOf(codec, item["fieldFilter"]));
    } else if (item.contains("unaryFilter")) {
        out.push_back(unaryFilterOf(item["unaryFilter"]));
    } else {
        const json& composite = item["compositeFilter"];
        RequestShape::onlyKeys(composite, {"op", "filters"}, "compositeFilter");
        if (RequestShape::string(composite, "op", "compositeFilter") != "AND") {
            throw RestError::invalidArgument("Unsupported composite filter operator \"" +
                                             composite["op"].get<std::string>() + "\"");
        }
        // An absent or empty "filters" array adds no condition and is not an error.
        const json children = composite.value("filters", json::array());
        if (!children.is_array()) {
            throw RestError::invalidArgument("compositeFilter.filters must be an array");
        }
        for (const auto& child : children) {
            collectFilters(codec, child, out, depth + 1);
        }
    }
}

// Builds the full order from the given orders and the filters. With orderBy a DESCENDING and the
// filters b < 5 and b > 1, the result is a, b, "__name__", all descending. Without orderBy or
// inequalities it is just "__name__" ascending.
std::vector<StructuredQuery::Order> ordersOf(const json& items, const std::vector<Filter>& filters) {
    if (!items.is_array()) {
        throw RestError::invalidArgument("orderBy must be an array");
    }
    std::vector<StructuredQuery::Order> orders;
    for (const auto& item : items) {
        RequestShape::onlyKeys(item, {"field", "direction"}, "orderBy");
        StructuredQuery::Order order{fieldReference(item.value("field", json()), "orderBy.field"), false};
        const json direction = item.value("direction", json("ASCENDING"));
        // Comparing as JSON also refuses a direction that is not a string, since it equals neither
        // text.
        if (direction != "ASCENDING" && direction != "DESCENDING") {
            throw RestError::invalidArgument("orderBy.direction must be ASCENDING or DESCENDING");
        }
        order.descending = direction == "DESCENDING";
        orders.push_back(std::move(order));
    }
    // Looks at `orders` as it stands at the time of the call, so the last check below also sees
    // the fields appended in between.
    const auto ordered = [&](const FieldPath& field) {
        return std::any_of(orders.begin(), orders.end(),
                           [&](const auto& order) { return order.field == field; });
    };
    // A set, so a field with both a lower and an upper bound is added once, and the order of the
    // added fields does not depend on the order of the filters.
    std::set<FieldPath> inequalities;
    for (const auto& filter : filters) {
        if (isInequality(filter.op) && !ordered(filter.field)) {
            inequalities.insert(filter.field);
        }
    }
    // Added orders follow the direction of the last given one, or ascend when there is none.
    const bool descending = !orders.empty() && orders.back().descending;
    for (const auto& field : inequalities) {
        orders.push_back({field, descending});
    }
    // Document names are unique within a database, so ending with the name leaves no ties. It is
    // not added twice when the client ordered by it or an inequality on it brought it in.
    if (!ordered(FieldPath::parse("__name__"))) {
        orders.push_back({FieldPath::parse("__name__"), descending});
    }
    return orders;
}

// Needs query.orders complete, because value i belongs to order i. A query without orderBy or
// inequalities has the single order "__name__", so its cursor holds exactly one reference value.
StructuredQuery::Cursor cursorOf(const ValueCodec& codec, const json& item, const StructuredQuery& query) {
    RequestShape::onlyKeys(item, {"values", "before"}, "cursor");
    StructuredQuery::Cursor cursor;
    const json values = item.value("values", json::array());
    // Fewer values than orders are allowed and match the leading ones; more would index past the
    // orders in the loop below.
    if (!values.is_array() || values.empty() || values.size() > query.orders.size()) {
        throw RestError::invalidArgument("A cursor holds one to as many values as the query has orders");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        cursor.values.push_back(codec.normalise(values[i]));
        checkNameValue(query.orders[i].field, cursor.values.back());
    }
    const json before = item.value("before", json(false));
    if (!before.is_boolean()) {
        throw RestError::invalidArgument("cursor.before must be true or false");
    }
    cursor.before = before.get<bool>();
    return cursor;
}

void readFrom(const json& from, StructuredQuery& query) {
    // A missing "from" arrives as null and is refused here too.
    if (!from.is_array() || from.size() != 1) {
        throw RestError::invalidArgument("from holds exactly one collection selector");
    }
    RequestShape::onlyKeys(from[0], {"collectionId", "allDescendants"}, "from");
    query.collectionId = RequestShape::string(from[0], "collectionId", "from");
    // The collection id comes from the body and not from a parsed path, so it has to pass the id
    // rules separately.
    ResourcePath::validateId(query.collectionId);
    const json all = from[0].value("allDescendants", json(false));
    if (!all.is_boolean()) {
        throw RestError::invalidArgument("from.allDescendants must be true or false");
    }
    query.allDescendants = all.get<bool>();
}

} // namespace

StructuredQuery StructuredQuery::fromJson(const ValueCodec& codec, const std::string& parentName,
                                          const json& structuredQuery) {
    RequestShape::onlyKeys(structuredQuery, {"from", "where", "orderBy", "limit", "startAt", "endAt"},
                           "structuredQuery");
    StructuredQuery query;
    query.parent = ResourcePath::fromName(codec.root(), parentName);
    // Collections hang below the root or a document, so a parent with an odd number of segments
    // cannot hold one.
    if (query.parent.isCollection()) {
        throw RestError::invalidArgument("A query's parent is the database root or a document");
    }
    readFrom(structuredQuery.value("from", json()), query);
    if (structuredQuery.contains("where")) {
        collectFilters(codec, structuredQuery["where"], query.filters, 0);
    }
    // Runs even without orderBy, since the inequality fields and "__name__" must still be added.
    // It has to stay after the filters and before the cursors.
    query.orders = ordersOf(structuredQuery.value("orderBy", json::array()), query.filters);
    if (structuredQuery.contains("limit")) {
        query.limit = RequestShape::count(structuredQuery["limit"], kMaxLimit, "limit");
    }
    if (structuredQuery.contains("startAt")) {
        query.startAt = cursorOf(codec, structuredQuery["startAt"], query);
    }
    if (structuredQuery.contains("endAt")) {
        query.endAt = cursorOf(codec, structuredQuery["endAt"], query);
    }
    return query;
}

StructuredQuery StructuredQuery::fromRunQueryBody(const ValueCodec& codec, const std::string& parentName,
                                                  const json& body) {
    RequestShape::onlyKeys(body, {"structuredQuery"}, "query request");
    return fromJson(codec, parentName,
                    RequestShape::object(body.value("structuredQuery", json()), "structuredQuery"));
}

} // namespace quorvantis::backend
