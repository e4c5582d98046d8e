#include "documents/field_path.h"

#include "documents/rest_error.h"
#include "documents/utf8_text.h"

#include <nlohmann/json.hpp>

namespace quorvantis::backend {

namespace {

constexpr std::size_t kMaxPathBytes = 1500;

bool isSimple(std::string_view segment) {
    if (segment.empty() || (segment[0] >= '0' && segment[0] <= '9')) {
        return false;
    }
    for (const char c : segment) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The refused text is quoted only when it is UTF-8: the error goes out as JSON, which cannot carry other
// bytes.
[[noreturn]] void refuseFieldPath(std::string_view text) {
    if (!isValidUtf8(text)) {
        throw RestError::invalidArgument("Invalid field path (not UTF-8)");
    }
    throw RestError::invalidArgument("Invalid field path: \"" + std::string(text) + "\"");
}

// Reads one back-quoted segment starting after the opening quote; returns the position after the closing one.
std::size_t readQuoted(std::string_view text, std::size_t pos, std::string& segment) {
    while (pos < text.size() && text[pos] != '`') {
        if (text[pos] == '\\') {
            ++pos;
            if (pos >= text.size() || (text[pos] != '`' && text[pos] != '\\')) {
                refuseFieldPath(text);
            }
        }
        segment += text[pos++];
    }
    if (pos >= text.size()) {
        refuseFieldPath(text);
    }
    return pos + 1;
}

} // namespace

FieldPath FieldPath::parse(std::string_view text) {
    // Field names are texts: bytes that are not UTF-8 (a query parameter may carry any) name no field.
    if (text.empty() || text.size() > kMaxPathBytes || !isValidUtf8(text)) {
        refuseFieldPath(text);
    }
    FieldPath path;
    std::size_t pos = 0;
    while (true) {
        std::string segment;
        if (text[pos] == '`') {
            pos = readQuoted(text, pos + 1, segment);
            if (segment.empty()) {
                refuseFieldPath(text);
            }
        } else {
            const std::size_t dot = text.find('.', pos);
            segment =
                std::string(text.substr(pos, dot == std::string_view::npos ? text.size() - pos : dot - pos));
            if (!isSimple(segment)) {
                refuseFieldPath(text);
            }
            pos += segment.size();
        }
        path.m_segments.push_back(std::move(segment));
        if (pos == text.size()) {
            return path;
        }
        if (text[pos] != '.' || pos + 1 == text.size()) {
            refuseFieldPath(text);
        }
        ++pos;
    }
}

std::string FieldPath::text() const {
    std::string out;
    for (const auto& segment : m_segments) {
        if (!out.empty()) {
            out += '.';
        }
        if (isSimple(segment)) {
            out += segment;
            continue;
        }
        out += '`';
        for (const char c : segment) {
            if (c == '`' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += '`';
    }
    return out;
}

std::string FieldPath::sqlJsonPath() const {
    std::string out = "$";
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i].find('"') != std::string::npos) {
            throw RestError::invalidArgument("Field name not supported in a query: \"" + text() + "\"");
        }
        if (i > 0) {
            out += ".mapValue.fields";
        }
        // SQLite matches a label against the key as written in the stored JSON text, escapes included.
        const std::string written = nlohmann::json(m_segments[i]).dump();
        out += "." + written;
    }
    return out;
}

} // namespace quorvantis::backend
