// The bodies of ":runQuery" and ":runAggregationQuery", checked and run against a few stored documents:
// an answer or a REST error, whatever the filters, orders, cursors and limits say.
#include "core/bounded_json.h"
#include "documents/document_store.h"
#include "documents/rest_error.h"
#include "fuzz_input.h"

using namespace quorvantis;
using backend::DocumentStore;
using backend::RestError;
using nlohmann::json;

namespace {

DocumentStore& seededStore() {
    static DocumentStore store(":memory:", "demo", [] { return std::int64_t(1767225600000000); });
    static const bool seeded = [] {
        json writes = json::array();
        for (int i = 0; i < 6; ++i) {
            const json fields = {
                {"n", {{"integerValue", std::to_string(i * 7 - 10)}}},
                {"d", {{"doubleValue", i * 0.5}}},
                {"s", {{"stringValue", std::string(std::size_t(i), 'x')}}},
                {"t", {{"arrayValue", {{"values", json::array({{{"stringValue", "a"}}})}}}}},
                {"m", {{"mapValue", {{"fields", {{"k", {{"booleanValue", i % 2 == 0}}}}}}}}},
            };
            writes.push_back(
                {{"update",
                  {{"name", store.root() + "/users/u1/bundles/b" + std::to_string(i)}, {"fields", fields}}}});
        }
        store.commit(json{{"writes", writes}});
        return true;
    }();
    (void)seeded;
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the route and the parent, the rest is the body.
    const auto body = backend::parseBoundedJson(fuzz::textOf(data + 1, size - 1));
    if (!body) {
        return 0;
    }
    DocumentStore& store = seededStore();
    const std::string parent = data[0] & 1 ? store.root() + "/users/u1" : store.root();
    try {
        const json reply =
            data[0] & 2 ? store.runAggregationQuery(parent, *body) : store.runQuery(parent, *body);
        fuzz::require(reply.is_array() && !reply.empty(), "a query answers a non-empty list");
        reply.dump();
    } catch (const RestError&) {
    }
    return 0;
}
