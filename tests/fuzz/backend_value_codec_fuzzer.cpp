// A REST `Value` given to the local backend: a canonical value or INVALID_ARGUMENT, and a canonical value
// is its own canonical form with the same order key.
#include "core/bounded_json.h"
#include "documents/rest_error.h"
#include "documents/value_codec.h"
#include "fuzz_input.h"

using namespace quorvantis;
using backend::RestError;
using backend::ValueCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = backend::parseBoundedJson(fuzz::textOf(data, size));
    if (!value) {
        return 0;
    }
    const ValueCodec codec("projects/demo/databases/(default)/documents");
    nlohmann::json canonical;
    try {
        // An object with a "fields" key is read as a document's field map, anything else as a
        // single value, so one input format reaches both readers. The test below repeats this
        // condition and must stay the same, or a field map would be checked as a value.
        canonical = value->is_object() && value->contains("fields")
                        ? codec.normaliseFields(value->at("fields"))
                        : codec.normalise(*value);
    } catch (const RestError& error) {
        // Any other REST code fails the check, and an exception of another type is not caught
        // here.
        fuzz::require(error.code() == RestError::Code::InvalidArgument, "a bad value is an invalid argument");
        return 0;
    }
    if (value->is_object() && value->contains("fields")) {
        fuzz::require(codec.normaliseFields(canonical) == canonical, "canonical fields stay as they are");
        return 0;
    }
    fuzz::require(codec.normalise(canonical) == canonical, "a canonical value stays as it is");
    fuzz::require(ValueCodec::orderKey(canonical) == ValueCodec::orderKey(codec.normalise(canonical)),
                  "the order key of a canonical value is stable");
    // dump() throws on text that is not valid UTF-8 and nothing here catches it, so a canonical
    // value must also be serialisable.
    canonical.dump();
    return 0;
}
