// The body of "POST /anchor" and "/anchor-full" as the local backend reads it: whatever way the reader
// takes, it must give what parsing the whole body would, member for member, and point at the same
// archive text.
#include "anchoring/anchoring_body.h"
#include "core/bounded_json.h"
#include "fuzz_input.h"

#include <string>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const auto read = backend::AnchoringBody::read(text);
    const auto whole = backend::parseBoundedJson(text);
    const bool wholeIsObject = whole && whole->is_object();
    fuzz::require(read.has_value() == wholeIsObject, "the reader takes exactly the objects the parser takes");
    if (!read) {
        return 0;
    }
    const auto archive = whole->find("fileBytesB64");
    const bool archiveIsText = archive != whole->end() && archive->is_string();
    fuzz::require(read->archiveB64.has_value() == archiveIsText, "the archive is a text for both or neither");
    if (archiveIsText) {
        fuzz::require(*read->archiveB64 == archive->get_ref<const std::string&>(), "the same archive text");
    }
    nlohmann::json readMembers = read->members;
    nlohmann::json wholeMembers = *whole;
    readMembers.erase("fileBytesB64");
    wholeMembers.erase("fileBytesB64");
    fuzz::require(readMembers == wholeMembers, "the same other members");
    return 0;
}
