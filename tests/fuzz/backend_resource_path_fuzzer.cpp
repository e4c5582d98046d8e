// Names and texts a request carries in its URL or body: document names, field paths and RFC 3339 times.
// Each is accepted in canonical form or refused with INVALID_ARGUMENT.
#include "documents/field_path.h"
#include "documents/resource_path.h"
#include "documents/rest_error.h"
#include "documents/timestamp.h"
#include "fuzz_input.h"

using namespace quorvantis;
using namespace quorvantis::backend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const std::string root = "projects/demo/databases/(default)/documents";
    try {
        const ResourcePath path = ResourcePath::fromName(root, text);
        fuzz::require(ResourcePath::fromName(root, path.name(root)) == path, "a name survives its own text");
        for (const auto& segment : path.segments()) {
            fuzz::require(ResourcePath::isValidId(segment), "every segment of a name is a valid id");
        }
    } catch (const RestError&) {
    }
    try {
        const FieldPath field = FieldPath::parse(text);
        fuzz::require(FieldPath::parse(field.text()) == field, "a field path survives its own text");
        field.sqlJsonPath();
    } catch (const RestError&) {
    }
    try {
        const Timestamp stamp = Timestamp::parse(text);
        fuzz::require(Timestamp::parse(stamp.toRfc3339()) == stamp, "a time survives its own text");
    } catch (const RestError&) {
    }
    return 0;
}
