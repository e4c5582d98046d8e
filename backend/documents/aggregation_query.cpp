/*
 * Turns the body of an aggregation request into an AggregationQuery. The outer object is checked
 * first, then the nested query is handed to StructuredQuery::fromJson, and the aggregation items
 * are read last, one by one, through countOf. Nothing runs here:
 * DocumentStore::runAggregationQuery later uses the alias and limit of each count.
 */
#include "documents/aggregation_query.h"

#include "documents/request_shape.h"
#include "documents/rest_error.h"

#include <set>

namespace quorvantis::backend {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxAggregations = 5;
constexpr std::int64_t kMaxUpTo = 9'223'372'036'854'775'807;

AggregationQuery::Count countOf(const json& item, std::size_t position) {
    RequestShape::onlyKeys(item, {"alias", "count"}, "aggregation");
    if (!item.contains("count")) {
        throw RestError::invalidArgument("Only the count aggregation is supported");
    }
    AggregationQuery::Count count;
    // Unnamed aggregations are named field_1, field_2, ... by their position.
    count.alias = item.contains("alias") ? RequestShape::string(item, "alias", "aggregation")
                                         : "field_" + std::to_string(position + 1);
    // The parsed path is dropped, so the call serves just as a check of the alias, given or
    // default.
    FieldPath::parse(count.alias);
    const json& body = item["count"];
    RequestShape::onlyKeys(body, {"upTo"}, "aggregation.count");
    // Without "upTo" the optional stays empty, which differs from a limit of 0, refused below.
    if (body.contains("upTo")) {
        count.upTo = RequestShape::count(body["upTo"], kMaxUpTo, "count.upTo");
        if (*count.upTo < 1) {
            throw RestError::invalidArgument("count.upTo must be at least 1");
        }
    }
    return count;
}

} // namespace

AggregationQuery AggregationQuery::fromJson(const ValueCodec& codec, const std::string& parentName,
                                            const json& body) {
    RequestShape::onlyKeys(body, {"structuredAggregationQuery"}, "aggregation request");
    const json aggregation = body.value("structuredAggregationQuery", json());
    RequestShape::object(aggregation, "structuredAggregationQuery");
    RequestShape::onlyKeys(aggregation, {"structuredQuery", "aggregations"}, "structuredAggregationQuery");
    AggregationQuery result;
    result.query = StructuredQuery::fromJson(codec, parentName, aggregation.value("structuredQuery", json()));
    // A missing list becomes an empty array and so fails the same size test as an explicit [].
    const json items = aggregation.value("aggregations", json::array());
    if (!items.is_array() || items.empty() || items.size() > kMaxAggregations) {
        throw RestError::invalidArgument("aggregations holds 1 to 5 aggregations");
    }
    // Aliases are compared after the defaults are filled in, so "field_2" given to the first item
    // collides with an unnamed second item. They become the keys of one JSON object in the answer,
    // where a duplicate would overwrite the earlier count.
    std::set<std::string> aliases;
    for (std::size_t i = 0; i < items.size(); ++i) {
        result.counts.push_back(countOf(items[i], i));
        if (!aliases.insert(result.counts.back().alias).second) {
            throw RestError::invalidArgument("Aggregation aliases must differ");
        }
    }
    return result;
}

} // namespace quorvantis::backend
