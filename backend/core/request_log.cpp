#include "core/request_log.h"

#include "core/bounded_json.h"

#include <algorithm>
#include <cctype>
#include <openssl/sha.h>

namespace quorvantis::backend {

namespace {

using nlohmann::ordered_json;

// Whether a password or (where codes are hidden) a code was found and replaced: a password by its
// fingerprint, a code (which has few enough values to be found from a fingerprint) by stars.
bool redactPasswords(ordered_json& value, bool hidesCodes) {
    bool redacted = false;
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == "password") {
                member = RequestLog::fingerprint(member.is_string() ? member.get_ref<const std::string&>()
                                                                    : member.dump());
                redacted = true;
            } else if (hidesCodes && key == "code") {
                member = "***";
                redacted = true;
            } else {
                redacted = redactPasswords(member, hidesCodes) || redacted;
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            redacted = redactPasswords(item, hidesCodes) || redacted;
        }
    }
    return redacted;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool mentionsWord(std::string_view text, std::string_view word) {
    // Every character of the words is a letter, whose two cases differ in the 0x20 bit alone.
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char c, char w) {
               return (static_cast<unsigned char>(c) | 0x20) == static_cast<unsigned char>(w);
           }) != text.end();
}

bool mentionsPassword(std::string_view text) {
    return mentionsWord(text, "password");
}

// Whether some member of the body could be named "password" (or, where codes are hidden, "code"): spelled
// out, or with escapes of their letters. A body that cannot, such as an archive's, is kept as it came
// without being parsed.
bool mayNamePassword(std::string_view body, bool hidesCodes) {
    return mentionsPassword(body) || (hidesCodes && mentionsWord(body, "code")) ||
           body.find("\\u") != std::string_view::npos;
}

// The administrator's routes carry verification codes; other routes' codes (a referral's) are no secret.
bool carriesSecretCodes(std::string_view path) {
    return path.starts_with("/admin/");
}

std::string cut(std::string_view text) {
    return std::string(text.substr(0, RequestLog::kMaxBodyBytes));
}

// The body as kept: a JSON body with its passwords replaced, any other body that could carry one as its
// fingerprint alone, then cut to size.
std::string keptBody(const std::string& body, bool hidesCodes) {
    if (!mayNamePassword(body, hidesCodes)) {
        return cut(body);
    }
    if (auto json = parseBoundedJson<ordered_json>(body)) {
        return redactPasswords(*json, hidesCodes) ? cut(json->dump()) : cut(body);
    }
    return cut(mentionsPassword(body) ? RequestLog::fingerprint(body) : body);
}

httplib::Headers keptHeaders(const httplib::Headers& headers) {
    httplib::Headers kept;
    std::size_t bytes = 0;
    for (const auto& [name, value] : headers) {
        bytes += name.size() + value.size();
        if (bytes > RequestLog::kMaxHeaderBytes) {
            break;
        }
        kept.emplace(name, lowerCase(name) == "authorization" ? RequestLog::fingerprint(value) : value);
    }
    return kept;
}

} // namespace

void RequestLog::record(const httplib::Request& request) {
    Entry entry{request.method, request.path, keptHeaders(request.headers),
                keptBody(request.body, carriesSecretCodes(request.path))};
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
    if (m_entries.size() > m_capacity) {
        m_entries.pop_front();
    }
}

std::vector<RequestLog::Entry> RequestLog::to(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<Entry> found;
    for (const Entry& entry : m_entries) {
        if (entry.path == path) {
            found.push_back(entry);
        }
    }
    return found;
}

std::string RequestLog::fingerprint(std::string_view secret) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "sha256:";
    for (const unsigned char b : digest) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xf];
    }
    return text;
}

} // namespace quorvantis::backend
