// The body of ":commit" (the route any signed-in user reaches): checked and applied all or nothing, or
// refused with a REST error; the store never fails in another way.
#include "core/bounded_json.h"
#include "documents/document_store.h"
#include "documents/rest_error.h"
#include "fuzz_input.h"

using namespace quorvantis;
using backend::DocumentStore;
using backend::RestError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = backend::parseBoundedJson(fuzz::textOf(data, size));
    if (!body) {
        return 0;
    }
    // A new store each time, so every input is replayed on the same state.
    DocumentStore store(":memory:", "demo", [] { return std::int64_t(1767225600000000); });
    try {
        const nlohmann::json reply = store.commit(*body);
        fuzz::require(reply.contains("commitTime"), "an applied commit says when");
        reply.dump();
    } catch (const RestError&) {
    }
    return 0;
}
