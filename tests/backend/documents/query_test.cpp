/*
 * Runs structured queries and counts against a DocumentStore in memory and compares the paths they
 * return, order included. Small builders assemble the JSON of filters, orders and arrays; the
 * fixture stores a fixed set of items before each test, and its run method wraps a query, sends it
 * to the store and reduces the answer to document paths. The larger tests loop over tables of
 * cases, so a new rule usually means a new row. The last test covers malformed queries, which must
 * be refused with InvalidArgument.
 */
#include "store_test_support.h"

namespace quorvantis::backend::testing {
namespace {
namespace QV_UNIT_ID {

json field(const std::string& path) {
    return {{"fieldPath", path}};
}

// The value is a typed one such as integerValue(1), not a bare number, because comparison depends
// on the type.
json where(const std::string& path, const std::string& op, const json& value) {
    return {{"fieldFilter", {{"field", field(path)}, {"op", op}, {"value", value}}}};
}

// A vector becomes a JSON array whatever its length, so a single filter still arrives as a list.
json allOf(const std::vector<json>& filters) {
    return {{"compositeFilter", {{"op", "AND"}, {"filters", filters}}}};
}

json orderBy(const std::string& path, const std::string& direction = "ASCENDING") {
    return {{"field", field(path)}, {"direction", direction}};
}

json array(const std::vector<json>& values) {
    return {{"arrayValue", {{"values", values}}}};
}

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const json t = {{"booleanValue", true}};
        const json f = {{"booleanValue", false}};
        // The field n varies by type: a 1, b 2.5, c 3, d the text "7", e null, f none, g 2.0 and h
        // -1. Items a and h share "apple" to force ties. other/a repeats values of items/a, so a
        // query that strays outside its collection returns one path too many. Changing an item
        // shifts many expected lists and the counts below.
        commitWrites(
            store,
            {
                setWrite("items/a", {{"n", integerValue(1)},
                                     {"s", stringValue("apple")},
                                     {"flag", t},
                                     {"tags", array({stringValue("x"), stringValue("y")})}}),
                setWrite("items/b", {{"n", {{"doubleValue", 2.5}}},
                                     {"s", stringValue("banana")},
                                     {"flag", f},
                                     {"tags", array({stringValue("y")})}}),
                setWrite("items/c", {{"n", integerValue(3)}, {"s", stringValue("cherry")}, {"flag", t}}),
                setWrite("items/d", {{"n", stringValue("7")}, {"s", stringValue("date")}, {"flag", t}}),
                setWrite("items/e", {{"n", {{"nullValue", nullptr}}}, {"s", stringValue("elder")}}),
                setWrite("items/f", {{"s", stringValue("fig")}, {"flag", t}}),
                setWrite("items/g",
                         {{"n", {{"doubleValue", 2.0}}}, {"s", stringValue("grape")}, {"flag", f}}),
                setWrite("items/h", {{"n", integerValue(-1)}, {"s", stringValue("apple")}, {"flag", t}}),
                setWrite("other/a", {{"n", integerValue(1)}, {"s", stringValue("apple")}}),
            });
    }

    // An answer without documents becomes an empty list here, so the item with only the read time
    // does not show.
    std::vector<std::string> run(const json& structuredQuery, const std::string& parent = kRoot) {
        return pathsOf(store.runQuery(parent, {{"structuredQuery", structuredQuery}}));
    }

    SteppingClock clock;
    DocumentStore store{":memory:", "demo", clock.function()};
};

// The expected paths are an ordered list: the right documents in the wrong order fail the case.
struct QueryCase {
    const char* name;
    json query; // without "from", which is the "items" collection
    std::vector<std::string> expected;
};

TEST_F(QueryTest, FiltersOrdersAndLimits) {
    // Ordering by n gives e, h, a, g, b, c, d: null first, then numbers with integers and doubles
    // mixed, then text; f has no n and drops out. A range compares only within the type of its
    // bound, so the text "7" is not greater than 1, yet NOT_EQUAL 1 does let it in. Ties fall back
    // on the name in the direction of the last order, so "apple" descending gives h before a.
    const QueryCase cases[] = {
        {"no filter: name order",
         json::object(),
         {"items/a", "items/b", "items/c", "items/d", "items/e", "items/f", "items/g", "items/h"}},
        {"string equality", {{"where", where("s", "EQUAL", stringValue("apple"))}}, {"items/a", "items/h"}},
        {"boolean equality",
         {{"where", where("flag", "EQUAL", {{"booleanValue", false}})}},
         {"items/b", "items/g"}},
        {"integer equals a double of the same value",
         {{"where", where("n", "EQUAL", integerValue(2))}},
         {"items/g"}},
        {"equality is typed", {{"where", where("n", "EQUAL", stringValue("7"))}}, {"items/d"}},
        {"IN over strings",
         {{"where", where("s", "IN", array({stringValue("fig"), stringValue("date")}))}},
         {"items/d", "items/f"}},
        {"IN over mixed types",
         {{"where", where("n", "IN", array({integerValue(3), stringValue("7"), {{"nullValue", nullptr}}}))}},
         {"items/c", "items/d", "items/e"}},
        {"greater than: numbers only, ordered by the field",
         {{"where", where("n", "GREATER_THAN", integerValue(1))}},
         {"items/g", "items/b", "items/c"}},
        {"range of two bounds",
         {{"where", allOf({where("n", "GREATER_THAN_OR_EQUAL", integerValue(1)),
                           where("n", "LESS_THAN", {{"doubleValue", 2.5}})})}},
         {"items/a", "items/g"}},
        {"less than or equal",
         {{"where", where("n", "LESS_THAN_OR_EQUAL", integerValue(1))}},
         {"items/h", "items/a"}},
        {"string range",
         {{"where", where("s", "LESS_THAN", stringValue("c"))}},
         {"items/a", "items/h", "items/b"}},
        {"not equal leaves out missing and null",
         {{"where", where("n", "NOT_EQUAL", integerValue(1))}},
         {"items/h", "items/g", "items/b", "items/c", "items/d"}},
        {"array contains",
         {{"where", where("tags", "ARRAY_CONTAINS", stringValue("y"))}},
         {"items/a", "items/b"}},
        {"is null", {{"where", {{"unaryFilter", {{"op", "IS_NULL"}, {"field", field("n")}}}}}}, {"items/e"}},
        {"AND of equalities",
         {{"where", allOf({where("flag", "EQUAL", {{"booleanValue", true}}),
                           where("s", "EQUAL", stringValue("apple"))})}},
         {"items/a", "items/h"}},
        {"order by a field leaves out documents without it, types in store order",
         {{"orderBy", {orderBy("n")}}},
         {"items/e", "items/h", "items/a", "items/g", "items/b", "items/c", "items/d"}},
        {"descending order with limit",
         {{"orderBy", {orderBy("n", "DESCENDING")}}, {"limit", 3}},
         {"items/d", "items/c", "items/b"}},
        {"name breaks ties in the last direction",
         {{"orderBy", {orderBy("s", "DESCENDING")}}, {"limit", 3}},
         {"items/g", "items/f", "items/e"}},
        {"equal values tie on name",
         {{"where", where("s", "EQUAL", stringValue("apple"))}, {"orderBy", {orderBy("s", "DESCENDING")}}},
         {"items/h", "items/a"}},
        {"limit as a string", {{"limit", "2"}}, {"items/a", "items/b"}},
        {"limit 0", {{"limit", 0}}, {}},
        {"start at a value",
         {{"orderBy", {orderBy("n")}}, {"startAt", {{"values", {integerValue(2)}}, {"before", true}}}},
         {"items/g", "items/b", "items/c", "items/d"}},
        {"start after a value",
         {{"orderBy", {orderBy("n")}}, {"startAt", {{"values", {{{"doubleValue", 2.0}}}}}}},
         {"items/b", "items/c", "items/d"}},
        {"end before a value",
         {{"orderBy", {orderBy("n")}}, {"endAt", {{"values", {integerValue(1)}}, {"before", true}}}},
         {"items/e", "items/h"}},
        {"end at a value",
         {{"orderBy", {orderBy("n")}}, {"endAt", {{"values", {integerValue(1)}}, {"before", false}}}},
         {"items/e", "items/h", "items/a"}},
        {"cursor on value and name",
         {{"orderBy", {orderBy("s")}},
          {"startAt",
           {{"values", {stringValue("apple"), {{"referenceValue", nameOf("items/a")}}}}, {"before", false}}},
          {"limit", 2}},
         {"items/h", "items/b"}},
        {"descending cursor",
         {{"orderBy", {orderBy("n", "DESCENDING")}},
          {"startAt", {{"values", {integerValue(3)}}, {"before", false}}}},
         {"items/b", "items/g", "items/a", "items/h", "items/e"}},
        {"filter on the name",
         {{"where", where("__name__", "GREATER_THAN", {{"referenceValue", nameOf("items/f")}})}},
         {"items/g", "items/h"}},
    };
    // Cursors cut that order at a position. For startAt, "before" true includes equal values and
    // false or absent skips them: starting at 2 gives g, b, c, d, starting after 2.0 gives b, c,
    // d. For endAt it is the reverse: true stops ahead of the equal value. In descending order
    // "after 3" means smaller values, so b comes first and the text in d is already behind.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        json query = testCase.query;
        // Added here so that the rows need not repeat it; the query is a copy because the table is
        // const.
        query["from"] = {{{"collectionId", "items"}}};
        EXPECT_EQ(run(query), testCase.expected);
    }
}

TEST_F(QueryTest, FieldNamesThatNeedQuotingAreFound) {
    const json nested = {{"mapValue", {{"fields", {{"é", stringValue("deep")}}}}}};
    // odd/a has one field whose name is "a.b", and odd/b has a field b inside a map a, with the
    // same value. Only the quoting in the path tells them apart.
    commitWrites(store,
                 {setWrite("odd/a", {{"a.b", stringValue("dotted")},
                                     {"x`y\\z", stringValue("quoted")},
                                     {"m", nested},
                                     {"[0]", stringValue("bracket")},
                                     {"tab\there", stringValue("tab")}}),
                  setWrite("odd/b", {{"a", {{"mapValue", {{"fields", {{"b", stringValue("dotted")}}}}}}}})});
    // Backquotes enclose a name taken literally, and a backslash escapes a backquote or backslash
    // within it. After C++ unescaping the third path reads `x\`y\\z` and finds the field x`y\z.
    const struct {
        const char* path;
        const char* value;
        std::vector<std::string> expected;
    } cases[] = {
        {"`a.b`", "dotted", {"odd/a"}},        {"a.b", "dotted", {"odd/b"}},
        {"`x\\`y\\\\z`", "quoted", {"odd/a"}}, {"m.`é`", "deep", {"odd/a"}},
        {"`[0]`", "bracket", {"odd/a"}},       {"`tab\there`", "tab", {"odd/a"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        EXPECT_EQ(run({{"from", {{{"collectionId", "odd"}}}},
                       {"where", where(testCase.path, "EQUAL", stringValue(testCase.value))}}),
                  testCase.expected);
        // Ordering drops documents without the field, so the same path used as an order must
        // select the same document as the filter does.
        EXPECT_EQ(run({{"from", {{{"collectionId", "odd"}}}}, {"orderBy", {orderBy(testCase.path)}}}),
                  testCase.expected);
    }
}

TEST_F(QueryTest, EmptyAnswerStillCarriesTheReadTime) {
    const json answer = store.runQuery(kRoot, {{"structuredQuery",
                                                {{"from", {{{"collectionId", "items"}}}},
                                                 {"where", where("s", "EQUAL", stringValue("none"))}}}});
    // Exactly one item, without a "document" key. Code that counts results must therefore look for
    // that key and not at the size of the answer.
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].size(), 1u);
    EXPECT_TRUE(answer[0].contains("readTime"));
}

TEST_F(QueryTest, CollectionGroupSpansEveryParentInNameOrder) {
    const json yes = {{"booleanValue", true}};
    const json member = {{"uid", stringValue("u1")}, {"isApproved", yes}};
    // Three of these must stay out: u2 has another uid, the membership in w2 is not approved, and
    // w1/other/u1 lies in a collection of another name. The rest match at different depths, from
    // the top-level members/top to the one under w1/sub/s.
    commitWrites(store,
                 {
                     setWrite("workspaces/w1/members/u1", member),
                     setWrite("workspaces/w1/members/u2", {{"uid", stringValue("u2")}, {"isApproved", yes}}),
                     setWrite("workspaces/w2/members/u1",
                              {{"uid", stringValue("u1")}, {"isApproved", {{"booleanValue", false}}}}),
                     setWrite("workspaces/w10/members/u1", member),
                     setWrite("workspaces/w1-x/members/u1", member),
                     setWrite("workspaces/w1/sub/s/members/u1", member),
                     setWrite("users/u1/members/m", member),
                     setWrite("members/top", member),
                     setWrite("workspaces/w1/other/u1", member),
                 });
    const json filter = allOf({where("uid", "EQUAL", stringValue("u1")), where("isApproved", "EQUAL", yes)});
    // The limit is set only when given, so the same query runs with and without one.
    const auto group = [&](const std::string& parent, std::optional<int> limit) {
        json query = {{"from", {{{"collectionId", "members"}, {"allDescendants", true}}}}, {"where", filter}};
        if (limit) {
            query["limit"] = *limit;
        }
        return run(query, parent);
    };
    // Names compare segment by segment: "w1" < "w1-x" < "w10", although "w1/" > "w1-" as text.
    EXPECT_EQ(group(kRoot, std::nullopt),
              (std::vector<std::string>{"members/top", "users/u1/members/m", "workspaces/w1/members/u1",
                                        "workspaces/w1/sub/s/members/u1", "workspaces/w1-x/members/u1",
                                        "workspaces/w10/members/u1"}));
    // The limit applies to the merged name order across parents, not to each collection
    // separately.
    EXPECT_EQ(group(kRoot, 2), (std::vector<std::string>{"members/top", "users/u1/members/m"}));
    // A document as parent narrows the group to its own tree: w1-x and w10 stay out although their
    // names begin with "w1".
    EXPECT_EQ(group(nameOf("workspaces/w1"), std::nullopt),
              (std::vector<std::string>{"workspaces/w1/members/u1", "workspaces/w1/sub/s/members/u1"}));
    // "w" is only the beginning of other names and no parent of theirs, so nothing is found; a
    // missing parent is no error.
    EXPECT_EQ(group(nameOf("workspaces/w"), std::nullopt), std::vector<std::string>{});
    // Without allDescendants only the parent's own collection counts.
    EXPECT_EQ(run({{"from", {{{"collectionId", "members"}}}}, {"where", filter}}, nameOf("workspaces/w1")),
              std::vector<std::string>{"workspaces/w1/members/u1"});
}

TEST_F(QueryTest, CountsFollowFiltersLimitsAndUpTo) {
    struct CountCase {
        const char* name;
        json query;
        json aggregation;
        json expected;
    };
    const json items = {{{"collectionId", "items"}}};
    // Of eight items five have flag true. A limit in the query and upTo in the aggregation both
    // cap the count, giving 3 and 4 here. No match counts as 0 instead of leaving the field out,
    // and an aggregation without alias is answered as "field_1".
    const CountCase cases[] = {
        {"all",
         {{"from", items}},
         {{"alias", "total"}, {"count", json::object()}},
         {{"total", integerValue(8)}}},
        {"filtered",
         {{"from", items}, {"where", where("flag", "EQUAL", {{"booleanValue", true}})}},
         {{"alias", "n"}, {"count", json::object()}},
         {{"n", integerValue(5)}}},
        {"limited",
         {{"from", items}, {"limit", 3}},
         {{"alias", "n"}, {"count", json::object()}},
         {{"n", integerValue(3)}}},
        {"up to", {{"from", items}}, {{"alias", "n"}, {"count", {{"upTo", "4"}}}}, {{"n", integerValue(4)}}},
        {"default alias",
         {{"from", items}, {"where", where("s", "EQUAL", stringValue("none"))}},
         {{"count", json::object()}},
         {{"field_1", integerValue(0)}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const json answer = store.runAggregationQuery(
            kRoot, {{"structuredAggregationQuery",
                     {{"structuredQuery", testCase.query}, {"aggregations", {testCase.aggregation}}}}});
        // A count always comes as a single item; the test stops here if not, since the next lines
        // index it.
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0]["result"]["aggregateFields"], testCase.expected);
        EXPECT_TRUE(answer[0].contains("readTime"));
    }
}

TEST_F(QueryTest, MalformedQueriesAreRefused) {
    const json items = {{{"collectionId", "items"}}};
    // The rows fall into three kinds: names that are not valid, such as "a/b" or the empty part in
    // "a..b"; parts of the query language that the store refuses, such as offset, OR or a range
    // against null; and JSON of the wrong type, such as "yes" for a boolean or a list for the
    // whole query. The last kind must also end as InvalidArgument and not as an exception of the
    // JSON library.
    const json cases[] = {
        {{"from", {{{"collectionId", "a/b"}}}}},
        {{"from", {{{"collectionId", ""}}}}},
        {{"from", {{{"collectionId", ".."}}}}},
        {{"from", json::array()}},
        {{"from", items}, {"offset", 2}},
        {{"from", items}, {"where", where("a..b", "EQUAL", integerValue(1))}},
        {{"from", items}, {"where", where("`a\"b`", "EQUAL", integerValue(1))}},
        {{"from", items}, {"where", where("n", "ARRAY_CONTAINS_ANY", integerValue(1))}},
        {{"from", items}, {"where", where("n", "LESS_THAN", {{"nullValue", nullptr}})}},
        {{"from", items}, {"where", where("n", "EQUAL", {{"doubleValue", "NaN"}})}},
        {{"from", items}, {"where", where("n", "IN", integerValue(1))}},
        {{"from", items}, {"where", where("__name__", "EQUAL", stringValue("items/a"))}},
        {{"from", items}, {"where", {{"compositeFilter", {{"op", "OR"}, {"filters", json::array()}}}}}},
        {{"from", items}, {"orderBy", {orderBy("n", "UP")}}},
        {{"from", items}, {"limit", -1}},
        {{"from", items}, {"startAt", {{"values", {integerValue(1), integerValue(2)}}}}},
        {{"from", items}, {"startAt", {{"values", {integerValue(1)}}}}},
        {{"from", {{{"collectionId", "items"}, {"allDescendants", "yes"}}}}},
        {{"from", items}, {"orderBy", {{{"field", {{"fieldPath", "n"}}}, {"direction", 1}}}}},
        {{"from", items},
         {"orderBy", {orderBy("n")}},
         {"startAt", {{"values", {integerValue(1)}}, {"before", "yes"}}}},
        {{"from", items},
         {"where",
          {{"compositeFilter", {{"op", "AND"}, {"filters", where("n", "EQUAL", integerValue(1))}}}}}},
        {{"from", items}, {"where", {{"fieldFilter", "n"}}}},
        {{"from", items}, {"limit", {{"value", 1}}}},
        {{"from", items}, {"where", json::array()}},
        json::array(),
    };
    for (const auto& query : cases) {
        // The rows have no names, so the query's own text identifies a failing one.
        SCOPED_TRACE(query.dump());
        EXPECT_EQ(errorCode([&] {
                      store.runQuery(kRoot, {{"structuredQuery", query}});
                  }),
                  RestError::Code::InvalidArgument);
    }
    // The query itself is valid here; the parent is not, since "items" names a collection and a
    // parent must be the root or a document.
    EXPECT_EQ(errorCode([&] {
                  store.runQuery(nameOf("items"), {{"structuredQuery", {{"from", items}}}});
              }),
              RestError::Code::InvalidArgument);
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::backend::testing
