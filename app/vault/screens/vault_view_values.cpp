/*
 * Works out the backup counts and the display texts of the vault screens purely from the values
 * passed in, keeping no state between calls.
 */
#include "vault/screens/vault_view_values.h"

#include <QSet>

namespace quorvantis::vault {

VaultCloudCounts VaultCloudCounts::of(const std::vector<notarisation::NotarisationRecord>& local,
                                      const QHash<QString, BundleMetadata>& cloud) {
    QSet<QString> localHashes;
    localHashes.reserve(qsizetype(local.size()));
    for (const auto& record : local) {
        localHashes.insert(record.fileHash);
    }
    VaultCloudCounts counts;
    for (auto entry = cloud.cbegin(); entry != cloud.cend(); ++entry) {
        // A backup without a proof record enters neither figure. With A held locally, and A and B
        // in the cloud with records and C without one, cloudProofs is 2 and missing is 1.
        if (!entry.value().notarisationMap) {
            continue;
        }
        ++counts.cloudProofs;
        counts.missing += localHashes.contains(entry.key()) ? 0 : 1;
    }
    return counts;
}

namespace vault_view {

QString searchQuery(const QString& text) {
    return text.trimmed().toLower();
}

bool matches(const notarisation::NotarisationRecord& record, const QString& query) {
    return query.isEmpty() || record.title.contains(query, Qt::CaseInsensitive) ||
           record.description.contains(query, Qt::CaseInsensitive);
}

QString shortenedSignature(const QString& signature, int limit, const QString& ellipsis) {
    return signature.size() <= limit ? signature : signature.left(limit) + ellipsis;
}

QString shortenedPublicKey(const QString& publicKey) {
    return publicKey.left(16) + QStringLiteral("…") + publicKey.right(8);
}

QStringList phraseChips(const QString& phrase) {
    // Each space splits, so two in a row give an empty word that still takes a number.
    const QStringList words = phrase.split(QLatin1Char(' '));
    QStringList chips;
    chips.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The number goes in first, so a percent sequence inside the word is left as it is.
        chips.append(QStringLiteral("%1. %2").arg(i + 1).arg(words[i]));
    }
    return chips;
}

} // namespace vault_view

} // namespace quorvantis::vault
