#include "rest_json.h"

#include <algorithm>
#include <optional>

namespace quorvantis::runner::firebase {

namespace {

const QByteArray kDoubleKey = QByteArrayLiteral("\"doubleValue\"");
const QByteArray kNegativeZeroText = QByteArrayLiteral("\"-0\"");

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// "-0", "-0.00", "-0e5": a minus sign and a mantissa of zeros.
bool isNegativeZero(QByteArrayView number) {
    if (!number.startsWith('-') || number.size() < 2) {
        return false;
    }
    for (const char c : number.sliced(1)) {
        if (c == 'e' || c == 'E') {
            return true;
        }
        if (c != '0' && c != '.') {
            return false;
        }
    }
    return true;
}

// Walks the tokens of a JSON text and swaps the value of every "doubleValue" member that is -0 between its
// wire form and its inside form. Nothing when the text nests deeper than the limit; a text it cannot make
// sense of is returned for the parser to refuse.
enum class Direction { toInside, toWire };

std::optional<QByteArray> rewritten(const QByteArray& text, Direction direction) {
    QByteArray out;
    qsizetype copied = 0;
    int depth = 0;
    // The last token was the key "doubleValue" (1) and then its colon (2).
    int afterDoubleKey = 0;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const char c = text[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < size && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            end = std::min(end + 1, size);
            const QByteArrayView token(text.constData() + i, end - i);
            if (afterDoubleKey == 2 && direction == Direction::toWire && token == kNegativeZeroText) {
                out += QByteArrayView(text.constData() + copied, i - copied);
                out += "-0.0";
                copied = end;
            }
            afterDoubleKey = token == kDoubleKey ? 1 : 0;
            i = end;
            continue;
        }
        if (isNumberCharacter(c)) {
            qsizetype end = i;
            while (end < size && isNumberCharacter(text[end])) {
                ++end;
            }
            if (afterDoubleKey == 2 && direction == Direction::toInside &&
                isNegativeZero(QByteArrayView(text.constData() + i, end - i))) {
                out += QByteArrayView(text.constData() + copied, i - copied);
                out += kNegativeZeroText;
                copied = end;
            }
            afterDoubleKey = 0;
            i = end;
            continue;
        }
        if (c == ':') {
            afterDoubleKey = afterDoubleKey == 1 ? 2 : 0;
        } else if (c == '[' || c == '{') {
            if (++depth > RestJson::kMaxDepth) {
                return std::nullopt;
            }
            afterDoubleKey = 0;
        } else if (c == ']' || c == '}') {
            --depth;
            afterDoubleKey = 0;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            afterDoubleKey = 0;
        }
        ++i;
    }
    if (copied == 0) {
        return text;
    }
    out += QByteArrayView(text.constData() + copied, size - copied);
    return out;
}

} // namespace

QJsonDocument RestJson::parse(const QByteArray& text) {
    const auto inside = rewritten(text, Direction::toInside);
    return inside ? QJsonDocument::fromJson(*inside) : QJsonDocument();
}

QByteArray RestJson::serialize(const QJsonDocument& document) {
    const QByteArray text = document.toJson(QJsonDocument::Compact);
    // What Qt writes nests no deeper than what it was built from, which the codec bounds.
    return rewritten(text, Direction::toWire).value_or(text);
}

} // namespace quorvantis::runner::firebase
