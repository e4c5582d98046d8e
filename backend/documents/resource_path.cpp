/*
 * Converts between resource names and lists of path segments. Text comes in through fromName,
 * which strips the database root and hands the rest to fromRelative; that splits it at slashes and
 * passes each piece to validateId. child checks its new id the same way and parent only drops a
 * segment, so a stored segment is non-empty and has no slash. relative and name rely on this to
 * rebuild the text, and the document or collection tests only count segments.
 */
#include "documents/resource_path.h"

#include "documents/rest_error.h"
#include "documents/utf8_text.h"

namespace quorvantis::backend {

namespace {

// The refused text is quoted only when it is UTF-8: the error goes out as JSON, which cannot carry other
// bytes.
[[noreturn]] void refuseResourcePath(std::string_view what, std::string_view text) {
    if (!isValidUtf8(text)) {
        throw RestError::invalidArgument(std::string(what) + " (not UTF-8)");
    }
    throw RestError::invalidArgument(std::string(what) + ": \"" + std::string(text) + "\"");
}

} // namespace

// Stores the segments unchecked: callers pass ones that validateId has accepted or that come from
// an existing path.
ResourcePath::ResourcePath(std::vector<std::string> segments)
    : m_segments(std::move(segments)) {}

void ResourcePath::validateId(std::string_view id) {
    if (id.empty()) {
        throw RestError::invalidArgument("Invalid path: an id is empty");
    }
    if (id == "." || id == "..") {
        refuseResourcePath("Invalid id", id);
    }
    if (id.find('/') != std::string_view::npos) {
        refuseResourcePath("Invalid id, it contains \"/\"", id);
    }
    if (id.size() > kMaxIdBytes) {
        throw RestError::invalidArgument("Invalid id: longer than 1500 bytes");
    }
    // NUL is well-formed UTF-8, so the test below would let it through.
    if (id.find('\0') != std::string_view::npos) {
        throw RestError::invalidArgument("Invalid id: it contains a NUL character");
    }
    if (!isValidUtf8(id)) {
        throw RestError::invalidArgument("Invalid id: not UTF-8");
    }
}

// Repeats the conditions of validateId without its messages; a rule changed in one has to change
// in the other.
bool ResourcePath::isValidId(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.size() <= kMaxIdBytes && id.find('\0') == std::string_view::npos && isValidUtf8(id);
}

ResourcePath ResourcePath::fromRelative(std::string_view relative) {
    // The limit counts the text below the root, not the full resource name.
    if (relative.size() > kMaxPathBytes) {
        throw RestError::invalidArgument("Invalid path: longer than 6144 bytes");
    }
    std::vector<std::string> segments;
    if (relative.empty()) {
        return ResourcePath{};
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = relative.find('/', start);
        // For "users/u1" the first slash is at 5, giving "users"; the next search from 6 finds
        // none, and substr clamps the huge count to the end, giving "u1". A leading, doubled or
        // trailing slash yields an empty segment, which validateId refuses.
        const std::string_view segment = relative.substr(start, slash - start);
        validateId(segment);
        segments.emplace_back(segment);
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return ResourcePath{std::move(segments)};
}

ResourcePath ResourcePath::fromName(const std::string& root, std::string_view name) {
    if (name == root) {
        return ResourcePath{};
    }
    // The slash test keeps out a longer sibling such as root + "x/a". The size test refuses root +
    // "/", which fromRelative would otherwise take as the root.
    if (!name.starts_with(root) || name.size() <= root.size() + 1 || name[root.size()] != '/') {
        refuseResourcePath("Invalid resource name", name);
    }
    return fromRelative(name.substr(root.size() + 1));
}

std::string ResourcePath::relative() const {
    std::string text;
    for (const auto& segment : m_segments) {
        // Works as a "not the first segment" test because no segment is empty.
        if (!text.empty()) {
            text += '/';
        }
        text += segment;
    }
    return text;
}

std::string ResourcePath::name(const std::string& root) const {
    return m_segments.empty() ? root : root + "/" + relative();
}

// The parent of the root is the root again, not an error.
ResourcePath ResourcePath::parent() const {
    std::vector<std::string> segments = m_segments;
    if (!segments.empty()) {
        segments.pop_back();
    }
    return ResourcePath{std::move(segments)};
}

ResourcePath ResourcePath::child(const std::string& id) const {
    validateId(id);
    std::vector<std::string> segments = m_segments;
    segments.push_back(id);
    return ResourcePath{std::move(segments)};
}

} // namespace quorvantis::backend
