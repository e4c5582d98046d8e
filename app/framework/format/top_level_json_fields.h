#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <map>
#include <string>
#include <vector>

namespace quorvantis::framework {

// The values of chosen top-level keys of a JSON document, read from its UTF-8 bytes with the same verdict
// and the same parser messages as a full parse. A ledger record carries its archive as one text of up to
// a hundred megabytes: long texts of printable ASCII without escapes are set aside before the parser runs
// and come back as views into the bytes, so they are neither copied nor read character by character.
class TopLevelJsonFields {
public:
    enum class Kind { absent, null, text, other };

    struct Field {
        Kind kind = Kind::absent;
        // The text when kind is text: owned, or a view into the document for a text set aside.
        QByteArray text;
        bool setAside = false;
    };

    // Throws a FormatError with the parser's message when utf8 is not JSON.
    TopLevelJsonFields(QByteArray utf8, const std::vector<std::string>& keys);

    bool isObject() const { return m_isObject; }
    // The last value of the key when the key occurs more than once, as a full parse keeps it.
    const Field& field(const std::string& key) const;

    // Shorter texts go through the parser: setting them aside would save nothing.
    static constexpr qsizetype kSetAsideBytes = 4096;

private:
    QByteArray m_document;
    bool m_isObject = false;
    std::map<std::string, Field> m_fields;
};

} // namespace quorvantis::framework
