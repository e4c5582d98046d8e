#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvantis::backend {

// A path to a field inside a document: "a.b", with `back-quoted` segments for other names.
class FieldPath {
public:
    // Throws RestError (INVALID_ARGUMENT) on an empty path or segment or a malformed quote.
    static FieldPath parse(std::string_view text);

    const std::vector<std::string>& segments() const { return m_segments; }
    // The document's own name in queries.
    bool isDocumentName() const { return m_segments.size() == 1 && m_segments[0] == "__name__"; }
    // Canonical text: simple segments bare, the others back-quoted.
    std::string text() const;
    // The JSON path of the field's value inside a document's stored fields map, for SQLite's JSON
    // functions. Throws RestError for names that path syntax cannot hold (a double quote).
    std::string sqlJsonPath() const;

    bool operator==(const FieldPath&) const = default;
    auto operator<=>(const FieldPath&) const = default;

private:
    std::vector<std::string> m_segments;
};

} // namespace quorvantis::backend
