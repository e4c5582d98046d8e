/*
 * Flattens the "pdf" section of a translation file into a hash when constructed, then answers
 * lookups from it and fills in the placeholders.
 */
#include "proofs/pdf/pdf_translations.h"

namespace quorvantis::proofs {

namespace {

// {"a":{"b":"x"}} is stored as "a.b" with the text "x". When two paths give the same full name,
// the later one replaces the earlier.
void flatten(const nlohmann::ordered_json& object, const QString& prefix, QHash<QString, QString>& entries) {
    for (const auto& [key, value] : object.items()) {
        const QString name = QString::fromStdString(key);
        const QString fullName = prefix.isEmpty() ? name : prefix + u'.' + name;
        if (value.is_object()) {
            flatten(value, fullName, entries);
        } else if (value.is_string()) {
            entries.insert(fullName, QString::fromStdString(value.get<std::string>()));
        }
    }
}

} // namespace

PdfTranslations::PdfTranslations(QString language, const nlohmann::ordered_json& translationFile)
    : language(std::move(language)) {
    if (!translationFile.is_object()) {
        return;
    }
    const auto section = translationFile.find("pdf");
    if (section == translationFile.end()) {
        return;
    }
    if (section->is_object()) {
        flatten(*section, QString(), entries);
    } else if (section->is_string()) {
        entries.insert(QString(), QString::fromStdString(section->get<std::string>()));
    }
}

// Arguments are applied one after another to the text already changed, so their order matters:
// "{a}" with a = "{b}" and then b = "1" yields "1". A placeholder without an argument stays as
// written.
QString PdfTranslations::translate(const QString& key, const PdfArguments& arguments) const {
    QString text = entries.value(key, key);
    for (const auto& [name, value] : arguments) {
        text.replace(u'{' + name + u'}', value);
    }
    return text;
}

} // namespace quorvantis::proofs
