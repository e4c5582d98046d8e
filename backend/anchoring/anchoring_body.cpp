#include "anchoring/anchoring_body.h"

#include "anchoring/standard_base64.h"
#include "core/bounded_json.h"

#include <algorithm>
#include <string>

namespace quorvantis::backend {

namespace {

constexpr std::string_view kArchiveOpening = R"({"fileBytesB64":")";
constexpr std::string_view kArchiveKey = "fileBytesB64";

std::optional<AnchoringBody> readWhole(std::string_view body) {
    auto members = parseBoundedJson(body);
    if (!members || !members->is_object()) {
        return std::nullopt;
    }
    AnchoringBody read{std::move(*members), std::nullopt};
    const auto it = read.members.find(kArchiveKey);
    if (it != read.members.end() && it->is_string()) {
        read.archiveB64 = it->get_ref<const std::string&>();
    }
    return read;
}

} // namespace

std::optional<AnchoringBody> AnchoringBody::read(std::string_view body) {
    if (!body.starts_with(kArchiveOpening)) {
        return readWhole(body);
    }
    const auto textBegin = body.begin() + static_cast<std::ptrdiff_t>(kArchiveOpening.size());
    const auto textEnd = std::find_if_not(textBegin, body.end(),
                                          [](char c) { return c == '=' || StandardBase64::isAlphabet(c); });
    // An escape, a character base64 never has or no end: the parser alone says what that text is.
    if (textEnd == body.end() || *textEnd != '"') {
        return readWhole(body);
    }
    // The same object with the archive's text left out: base64 holds no bracket or quote, so its
    // nesting, its validity and its other members are those of the body.
    const std::string_view after(textEnd + 1, body.end());
    std::string rest;
    rest.reserve(kArchiveOpening.size() + 1 + after.size());
    rest.append(kArchiveOpening).append("\"").append(after);
    if (!nestsWithinJsonDepth(rest)) {
        return std::nullopt;
    }
    int archiveMembers = 0;
    auto members = nlohmann::json::parse(
        rest,
        [&archiveMembers](int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
            if (depth == 1 && event == nlohmann::json::parse_event_t::key && parsed.is_string() &&
                parsed.get_ref<const std::string&>() == kArchiveKey) {
                ++archiveMembers;
            }
            return true;
        },
        false);
    if (members.is_discarded()) {
        return std::nullopt;
    }
    // A later "fileBytesB64" would take the first one's place.
    if (archiveMembers != 1) {
        return readWhole(body);
    }
    return AnchoringBody{std::move(members), std::string_view(textBegin, textEnd)};
}

} // namespace quorvantis::backend
