#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvantis::backend {

// A path inside the database, as segments below the root "projects/{p}/databases/{d}/documents":
// none for the root, an odd count for a collection, an even count for a document.
class ResourcePath {
public:
    static constexpr std::size_t kMaxIdBytes = 1500;
    static constexpr std::size_t kMaxPathBytes = 6144;

    ResourcePath() = default;

    // `name` is the root itself or the root followed by "/" and the segments. Throws RestError
    // (INVALID_ARGUMENT) on another root, an empty segment, "." or "..", a too long id or path, a NUL, bad
    // UTF-8.
    static ResourcePath fromName(const std::string& root, std::string_view name);
    // "users/u1/bundles" style, relative to the root.
    static ResourcePath fromRelative(std::string_view relative);
    // One collection or document id given on its own (so a "/" inside it is refused too).
    static void validateId(std::string_view id);
    // What validateId accepts, without throwing.
    static bool isValidId(std::string_view id);

    const std::vector<std::string>& segments() const { return m_segments; }
    bool isRoot() const { return m_segments.empty(); }
    bool isDocument() const { return !m_segments.empty() && m_segments.size() % 2 == 0; }
    bool isCollection() const { return m_segments.size() % 2 == 1; }

    std::string relative() const;
    std::string name(const std::string& root) const;
    // The segments without the last one (a document's collection, a collection's parent document).
    ResourcePath parent() const;
    ResourcePath child(const std::string& id) const;
    // The last segment: a document's id, a collection's id.
    const std::string& lastSegment() const { return m_segments.back(); }

    bool operator==(const ResourcePath&) const = default;

private:
    explicit ResourcePath(std::vector<std::string> segments);

    std::vector<std::string> m_segments;
};

} // namespace quorvantis::backend
