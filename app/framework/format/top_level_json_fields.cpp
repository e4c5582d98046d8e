#include "format/top_level_json_fields.h"

#include "errors/format_error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::framework {

namespace {

using Json = nlohmann::json;

// A text token's content (between its quotes) and its place among all text tokens, keys included.
struct SetAsideText {
    qsizetype ordinal;
    qsizetype begin;
    qsizetype length;
};

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether some byte of word is zero, exactly (the positions it marks may be off, the answer is not).
constexpr std::uint64_t hasZeroByte(std::uint64_t word) {
    return (word - kEveryByte) & ~word & kHighBits;
}

// Whether the eight bytes at data hold a quote, a backslash or a byte outside printable ASCII: a long
// text is mostly words of none, passed over eight bytes at a time instead of one by one.
bool holdsSpecialByte(const char* data) {
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    const std::uint64_t control = (word - 0x20 * kEveryByte) & ~word & kHighBits;
    return (hasZeroByte(word ^ ('"' * kEveryByte)) | hasZeroByte(word ^ ('\\' * kEveryByte)) | control |
            (word & kHighBits) | hasZeroByte(word ^ (0x7F * kEveryByte))) != 0;
}

// The long texts of printable ASCII without escapes. For a document that is JSON, the quotes seen outside
// texts open exactly the parser's text tokens; such a text stands for itself, and putting "" in its place
// leaves a document the parser judges alike.
std::vector<SetAsideText> longPlainTexts(QByteArrayView document) {
    std::vector<SetAsideText> found;
    const char* data = document.data();
    const qsizetype size = document.size();
    qsizetype ordinal = 0;
    qsizetype i = 0;
    while (i < size) {
        const void* quote = std::memchr(data + i, '"', std::size_t(size - i));
        if (quote == nullptr) {
            break;
        }
        i = static_cast<const char*>(quote) - data;
        const qsizetype begin = ++i;
        bool plain = true;
        while (i < size && data[i] != '"') {
            if (i + 8 <= size && !holdsSpecialByte(data + i)) {
                i += 8;
                continue;
            }
            const auto byte = static_cast<unsigned char>(data[i]);
            if (byte == '\\') {
                plain = false;
                i += 2;
                continue;
            }
            plain = plain && byte >= 0x20 && byte < 0x7F;
            ++i;
        }
        if (i >= size) {
            break;
        }
        if (plain && i - begin >= TopLevelJsonFields::kSetAsideBytes) {
            found.push_back({ordinal, begin, i - begin});
        }
        ++ordinal;
        ++i;
    }
    return found;
}

// Keeps the values of the wanted keys of the top-level object; everything else is only checked.
class FieldCollector {
public:
    FieldCollector(const QByteArray& document, const std::vector<SetAsideText>& setAside,
                   const std::vector<std::string>& keys)
        : m_document(document)
        , m_setAside(setAside)
        , m_keys(keys) {}

    bool isObject = false;
    std::map<std::string, TopLevelJsonFields::Field> fields;

    bool null() { return scalar(TopLevelJsonFields::Kind::null); }
    bool boolean(bool) { return scalar(TopLevelJsonFields::Kind::other); }
    bool number_integer(Json::number_integer_t) { return scalar(TopLevelJsonFields::Kind::other); }
    bool number_unsigned(Json::number_unsigned_t) { return scalar(TopLevelJsonFields::Kind::other); }
    bool number_float(Json::number_float_t, const Json::string_t&) {
        return scalar(TopLevelJsonFields::Kind::other);
    }
    bool binary(Json::binary_t&) { return scalar(TopLevelJsonFields::Kind::other); }
    bool string(Json::string_t& value) {
        const qsizetype ordinal = m_ordinal++;
        if (m_depth == 1 && m_key) {
            TopLevelJsonFields::Field field;
            field.kind = TopLevelJsonFields::Kind::text;
            field.setAside = isSetAside(ordinal);
            field.text = field.setAside ? setAsideText(ordinal) : QByteArray::fromStdString(value);
            fields[*m_key] = std::move(field);
        }
        return true;
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& name) {
        const qsizetype ordinal = m_ordinal++;
        if (m_depth == 1) {
            const std::string key = isSetAside(ordinal) ? setAsideText(ordinal).toStdString() : name;
            m_key.reset();
            if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) {
                m_key = key;
            }
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        throw framework::FormatError(QString::fromUtf8(error.what()));
    }

private:
    bool scalar(TopLevelJsonFields::Kind kind) {
        if (m_depth == 1 && m_key) {
            fields[*m_key] = TopLevelJsonFields::Field{kind, {}, false};
        }
        return true;
    }
    bool open(bool object) {
        if (m_depth == 0) {
            isObject = object;
        }
        scalar(TopLevelJsonFields::Kind::other);
        ++m_depth;
        return true;
    }
    bool close() {
        --m_depth;
        return true;
    }
    bool isSetAside(qsizetype ordinal) {
        while (m_next < m_setAside.size() && m_setAside[m_next].ordinal < ordinal) {
            ++m_next;
        }
        return m_next < m_setAside.size() && m_setAside[m_next].ordinal == ordinal;
    }
    QByteArray setAsideText(qsizetype ordinal) const {
        const SetAsideText& text = m_setAside[m_next];
        Q_ASSERT(text.ordinal == ordinal);
        return QByteArray::fromRawData(m_document.constData() + text.begin, text.length);
    }

    const QByteArray& m_document;
    const std::vector<SetAsideText>& m_setAside;
    const std::vector<std::string>& m_keys;
    int m_depth = 0;
    qsizetype m_ordinal = 0;
    std::size_t m_next = 0;
    std::optional<std::string> m_key;
};

} // namespace

TopLevelJsonFields::TopLevelJsonFields(QByteArray utf8, const std::vector<std::string>& keys)
    : m_document(std::move(utf8)) {
    const std::vector<SetAsideText> setAside = longPlainTexts(m_document);
    const auto collect = [&](const char* begin, const char* end, const std::vector<SetAsideText>& texts) {
        FieldCollector collector(m_document, texts, keys);
        Json::sax_parse(begin, end, &collector);
        m_isObject = collector.isObject;
        m_fields = std::move(collector.fields);
    };
    if (setAside.empty()) {
        collect(m_document.constBegin(), m_document.constEnd(), setAside);
        return;
    }
    std::string reduced;
    qsizetype from = 0;
    for (const SetAsideText& text : setAside) {
        reduced.append(m_document.constData() + from, std::size_t(text.begin - from));
        from = text.begin + text.length;
    }
    reduced.append(m_document.constData() + from, std::size_t(m_document.size() - from));
    try {
        collect(reduced.data(), reduced.data() + reduced.size(), setAside);
    } catch (const framework::FormatError&) {
        // The positions in the message are those of the shortened document: the whole one gives the
        // parser's own message.
        collect(m_document.constBegin(), m_document.constEnd(), {});
    }
}

const TopLevelJsonFields::Field& TopLevelJsonFields::field(const std::string& key) const {
    static const Field absent;
    const auto it = m_fields.find(key);
    return it == m_fields.end() ? absent : it->second;
}

} // namespace quorvantis::framework
