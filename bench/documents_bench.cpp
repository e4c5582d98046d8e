/*
 * Times the queries, an aggregation and the commits of DocumentStore with Google Benchmark,
 * through request bodies in the JSON form of Firestore's REST API. Each query benchmark opens its
 * own in-memory store, fills it through one of the two fill functions and builds its body before
 * the timed loop, so the loop holds little beyond the call itself. The commit benchmark works on a
 * database file instead, and its loop also pays for building the writes. The fill functions and
 * the expected answer counts share the same constants, so they have to change together.
 */
#include "documents/document_store.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;
using quorvantis::backend::DocumentStore;

// Used both for the names of the written documents and as the parent of the queries; if the two
// differed, the queries would look beside the data.
const std::string kRoot = "projects/demo/databases/(default)/documents";
// Has to stay a multiple of kAnswers, for the even spacing of the answers, and of 500, the batch
// size of the fill functions.
constexpr int kDocuments = 10'000;
constexpr int kAnswers = 50;

// The double braces make an object of one pair; with single braces nlohmann::json would build an
// array of two strings.
json stringValue(const std::string& text) {
    return {{"stringValue", text}};
}
// Firestore's JSON carries 64-bit integers as decimal text, so 1 becomes "1" and not a JSON
// number.
json integerValue(std::int64_t number) {
    return {{"integerValue", std::to_string(number)}};
}

// Without an updateMask the write replaces the whole document; the commit benchmark adds a mask to
// the result to turn it into a merge.
json setWrite(const std::string& relative, json fields) {
    return {{"update", {{"name", kRoot + "/" + relative}, {"fields", std::move(fields)}}}};
}

// 10,000 memberships in 1,000 workspaces; every 200th belongs to "target", so 50 answer.
void fillMemberships(DocumentStore& store) {
    std::vector<json> writes;
    for (int i = 0; i < kDocuments; ++i) {
        // 10,000 / 50 = 200, so the targets are m0, m200, up to m9800; they fall in 50 different
        // workspaces, since m200 sits in w20 and m9800 in w980.
        const bool target = i % (kDocuments / kAnswers) == 0;
        writes.push_back(setWrite("workspaces/w" + std::to_string(i / 10) + "/members/m" + std::to_string(i),
                                  {{"uid", stringValue(target ? "target" : "u" + std::to_string(i))},
                                   {"isApproved", {{"booleanValue", true}}},
                                   {"role", stringValue("MEMBER")},
                                   {"encryptedWmk", stringValue(std::string(120, 'k'))},
                                   {"wmkVersion", integerValue(1)},
                                   {"joinedAt", {{"timestampValue", "2026-01-02T03:04:05Z"}}}}));
        // Nothing is flushed after the loop: 10,000 documents make exactly 20 full batches, and a
        // remainder below 500 would not be stored.
        if (writes.size() == 500) {
            store.commit(json{{"writes", writes}});
            writes.clear();
        }
    }
}

// 10,000 documents in one collection; 50 published, ordered by an integer field.
void fillFaq(DocumentStore& store) {
    std::vector<json> writes;
    for (int i = 0; i < kDocuments; ++i) {
        const bool published = i % (kDocuments / kAnswers) == 0;
        // The order field falls as the index rises: q0 gets 10,000 and q9800 gets 200, so
        // ascending order is the reverse of the order of insertion.
        writes.push_back(
            setWrite("faq/q" + std::to_string(i),
                     {{"statut", stringValue(published ? "publie" : "brouillon")},
                      {"ordre", integerValue(kDocuments - i)},
                      {"questions", {{"mapValue", {{"fields", {{"fr", stringValue("Question ?")}}}}}}}}));
        if (writes.size() == 500) {
            store.commit(json{{"writes", writes}});
            writes.clear();
        }
    }
}

json equal(const std::string& field, json value) {
    return {
        {"fieldFilter", {{"field", {{"fieldPath", field}}}, {"op", "EQUAL"}, {"value", std::move(value)}}}};
}

void checkAnswers(benchmark::State& state, const json& answer, std::size_t expected) {
    // The size is compared first, so a short or empty answer never reaches answer[0]; expected
    // must therefore be at least 1. A mismatch is reported as an error in place of a time.
    if (answer.size() != expected || !answer[0].contains("document")) {
        state.SkipWithError("wrong answer count");
    }
}

void collectionGroupEquality(benchmark::State& state) {
    DocumentStore store(":memory:", "demo");
    fillMemberships(store);
    // With allDescendants the query covers the "members" collections of all workspaces. Every
    // membership is approved, so the second filter removes nothing and uid alone brings the count
    // down to 50.
    const json body = {
        {"structuredQuery",
         {{"from", {{{"collectionId", "members"}, {"allDescendants", true}}}},
          {"where",
           {{"compositeFilter",
             {{"op", "AND"},
              {"filters",
               {equal("uid", stringValue("target")), equal("isApproved", {{"booleanValue", true}})}}}}}}}}};
    for (auto _ : state) {
        const json answer = store.runQuery(kRoot, body);
        checkAnswers(state, answer, kAnswers);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(collectionGroupEquality)->Unit(benchmark::kMillisecond);

void collectionEqualityOrdered(benchmark::State& state) {
    DocumentStore store(":memory:", "demo");
    fillFaq(store);
    // The first answer should be q9800 with order 200 and the last q0 with 10,000.
    const json body = {{"structuredQuery",
                        {{"from", {{{"collectionId", "faq"}}}},
                         {"where", equal("statut", stringValue("publie"))},
                         {"orderBy", {{{"field", {{"fieldPath", "ordre"}}}, {"direction", "ASCENDING"}}}}}}};
    for (auto _ : state) {
        const json answer = store.runQuery(kRoot, body);
        checkAnswers(state, answer, kAnswers);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(collectionEqualityOrdered)->Unit(benchmark::kMillisecond);

// The first 50 of all 10,000 by an integer field: every document's key is computed.
void collectionOrderedLimit(benchmark::State& state) {
    DocumentStore store(":memory:", "demo");
    fillFaq(store);
    // There is no filter, so the limit alone sets the answer count: q0 to q49, with orders 10,000
    // down to 9,951.
    const json body = {{"structuredQuery",
                        {{"from", {{{"collectionId", "faq"}}}},
                         {"orderBy", {{{"field", {{"fieldPath", "ordre"}}}, {"direction", "DESCENDING"}}}},
                         {"limit", kAnswers}}}};
    for (auto _ : state) {
        const json answer = store.runQuery(kRoot, body);
        checkAnswers(state, answer, kAnswers);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(collectionOrderedLimit)->Unit(benchmark::kMillisecond);

void countOverTenThousand(benchmark::State& state) {
    DocumentStore store(":memory:", "demo");
    fillMemberships(store);
    const json body = {{"structuredAggregationQuery",
                        {{"structuredQuery",
                          {{"from", {{{"collectionId", "members"}, {"allDescendants", true}}}},
                           {"where", equal("uid", stringValue("target"))}}},
                         {"aggregations", {{{"alias", "count"}, {"count", json::object()}}}}}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.runAggregationQuery(kRoot, body));
    }
}
BENCHMARK(countOverTenThousand)->Unit(benchmark::kMillisecond);

// One commit of 500 writes (set, merge with an increment and a server time) to a database file.
void commitFiveHundredWrites(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "qv_documents_bench.sqlite";
    // A file left by an earlier call or run would already hold these paths, and the writes would
    // then update documents instead of creating them.
    std::filesystem::remove(file);
    {
        // The inner block closes the store before its files are removed below.
        DocumentStore store(file.string(), "demo");
        int round = 0;
        for (auto _ : state) {
            std::vector<json> writes;
            for (int i = 0; i < 500; ++i) {
                // Numbering goes on across rounds, b0 to b499 and then b500 to b999, so each
                // commit creates new documents.
                const std::string path = "users/u1/bundles/b" + std::to_string(round * 500 + i);
                if (i % 2 == 0) {
                    writes.push_back(
                        setWrite(path, {{"bundleId", stringValue(path)},
                                        {"encryptedMetadata", stringValue(std::string(400, 'm'))},
                                        {"updatedAt", integerValue(i)}}));
                } else {
                    json write = setWrite(path, {{"bundleId", stringValue(path)}});
                    // The mask limits the write to bundleId; count and updatedAt come from the
                    // transforms.
                    write["updateMask"] = {{"fieldPaths", {"bundleId"}}};
                    write["updateTransforms"] = {
                        {{"fieldPath", "count"}, {"increment", integerValue(1)}},
                        {{"fieldPath", "updatedAt"}, {"setToServerValue", "REQUEST_TIME"}}};
                    writes.push_back(std::move(write));
                }
            }
            const json body = {{"writes", std::move(writes)}};
            benchmark::DoNotOptimize(store.commit(body));
            ++round;
        }
    }
    // In write-ahead logging mode SQLite keeps these two files beside the database; removing one
    // that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}
BENCHMARK(commitFiveHundredWrites)->Unit(benchmark::kMillisecond);

} // namespace
