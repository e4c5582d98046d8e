#pragma once

#include <QHash>
#include <QString>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace quorvantis::proofs {

// Named values of a PDF text, in the order the caller gives them; numbers are passed as their digits.
using PdfArguments = std::vector<std::pair<QString, QString>>;

// The "pdf" section of one language's translation file, flattened into dotted keys.
struct PdfTranslations {
    QString language;
    QHash<QString, QString> entries;

    PdfTranslations() = default;
    // Nested objects become "outer.inner" keys; numbers, booleans, lists and null are skipped. A section
    // that is a text is stored under the empty key; any other section gives no entry.
    PdfTranslations(QString language, const nlohmann::ordered_json& translationFile);

    // The entry of key with every "{name}" replaced by its argument; a missing key yields the key itself,
    // so an untranslated text shows on the page instead of vanishing.
    QString translate(const QString& key, const PdfArguments& arguments = {}) const;
};

} // namespace quorvantis::proofs
