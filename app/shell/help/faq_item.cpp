/*
 * Converts one CBOR map into an FAQ entry. The sort number is read first, so a bad one throws
 * before any text is collected. A single pass over the map then sorts the texts into questions and
 * answers by key prefix.
 */
#include "shell/help/faq_item.h"

#include "errors/format_error.h"

#include <cmath>
#include <limits>

namespace quorvantis::shell {

namespace {

const QString kQuestionPrefix = QStringLiteral("question_");
const QString kAnswerPrefix = QStringLiteral("answer_");

qint64 ordreOf(const QCborValue& value) {
    if (value.isUndefined() || value.isNull()) {
        return 0;
    }
    if (value.isInteger()) {
        return value.toInteger();
    }
    // NaN and the infinities fail this test and end in the throw below.
    if (value.isDouble() && std::isfinite(value.toDouble())) {
        // Cut towards zero, within the range of the field.
        const double cut = std::trunc(value.toDouble());
        constexpr double lowest = double(std::numeric_limits<qint64>::min());
        // The largest qint64 is not representable as a double and rounds up to 2^63, one past the
        // range. Hence the comparison with >= below, as converting that value would be undefined.
        constexpr double highest = double(std::numeric_limits<qint64>::max());
        return cut <= lowest    ? std::numeric_limits<qint64>::min()
               : cut >= highest ? std::numeric_limits<qint64>::max()
                                : qint64(cut);
    }
    throw framework::FormatError(QStringLiteral("\"ordre\" is not a number"));
}

} // namespace

FaqItem FaqItem::fromMap(const QCborMap& data) {
    FaqItem item;
    item.ordre = ordreOf(data.value(QStringLiteral("ordre")));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (!it.key().isString() || !it.value().isString()) {
            continue;
        }
        const QString key = it.key().toString();
        const QString text = it.value().toString().trimmed();
        if (text.isEmpty()) {
            continue;
        }
        if (key.startsWith(kQuestionPrefix)) {
            // What follows the prefix is the language code: "question_fr" is stored under "fr".
            item.questions.insert(key.mid(kQuestionPrefix.size()), text);
        } else if (key.startsWith(kAnswerPrefix)) {
            item.answers.insert(key.mid(kAnswerPrefix.size()), text);
        }
    }
    return item;
}

} // namespace quorvantis::shell
