/*
 * Turns the text of a .env file into a table of keys and texts. load reads the whole file as UTF-8
 * and hands it to parse, which drops lines that are not assignments and sends what follows each
 * key through valueOf. Lookups then go through value, where a missing key differs from an empty
 * text.
 */
#include "config/environment.h"

#include "errors/app_exception.h"

#include <QFile>

namespace quorvantis::framework {

namespace {

// A quoted value keeps everything between its quotes; an unquoted one ends at " #".
QString valueOf(const QString& raw) {
    const QString trimmed = raw.trimmed();
    if (trimmed.size() >= 2 && (trimmed.front() == u'"' || trimmed.front() == u'\'')) {
        const qsizetype closing = trimmed.indexOf(trimmed.front(), 1);
        // The text "a # b" # note in its double quotes gives a # b; a quote that never closes
        // stays in the value, which is then read as unquoted.
        if (closing > 0) {
            return trimmed.mid(1, closing - 1);
        }
    }
    // The space is required, so a#b stays whole.
    const qsizetype comment = trimmed.indexOf(QLatin1String(" #"));
    return comment >= 0 ? trimmed.left(comment).trimmed() : trimmed;
}

} // namespace

Environment Environment::load(const QString& assetFolder) {
    QFile file(assetFolder + QStringLiteral("/.env"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppException(QStringLiteral("Fichier .env illisible : %1").arg(file.errorString()));
    }
    return parse(QString::fromUtf8(file.readAll()));
}

Environment Environment::parse(const QString& text) {
    Environment environment;
    for (const QString& rawLine : text.split(u'\n')) {
        QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(QLatin1String("export "))) {
            line = line.mid(7).trimmed();
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) {
            continue;
        }
        // Only the first "=" splits, so A=b=c stores b=c under A, and a repeated key keeps its
        // last value.
        environment.m_values.insert(line.left(equals).trimmed(), valueOf(line.mid(equals + 1)));
    }
    return environment;
}

std::optional<QString> Environment::value(const QString& key) const {
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace quorvantis::framework
