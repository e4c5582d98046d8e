#pragma once

#include <QCborMap>
#include <QMap>
#include <QString>

namespace quorvantis::shell {

// One question of the service's FAQ with its texts by language code.
struct FaqItem {
    qint64 ordre = 0;
    QMap<QString, QString> questions;
    QMap<QString, QString> answers;

    // From a document's data: "ordre" absent or null is 0 and a fraction is cut to its integer part;
    // every "question_" and "answer_" text, trimmed, under the rest of its key, empty ones left out;
    // values of another kind ignored. Throws a FormatError when "ordre" is present and no number.
    static FaqItem fromMap(const QCborMap& data);

    bool operator==(const FaqItem&) const = default;
};

} // namespace quorvantis::shell
