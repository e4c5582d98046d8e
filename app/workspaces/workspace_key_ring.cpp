/*
 * Holds keys in a map sorted by version, so the newest is the last entry and a reverse walk goes
 * from new to old. decrypt lines up the keys to try and returns the text from the first that opens
 * it, without logging the misses before it.
 */
#include "workspaces/workspace_key_ring.h"

#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_decryption_exception.h"

#include <vector>

namespace quorvantis::workspaces {

void WorkspaceKeyRing::add(qint64 version, QByteArray key) {
    m_keys[version] = std::move(key);
}

QByteArray WorkspaceKeyRing::keyOf(qint64 version) const {
    const auto found = m_keys.find(version);
    return found == m_keys.end() ? QByteArray() : found->second;
}

qint64 WorkspaceKeyRing::newestVersion() const {
    return m_keys.empty() ? 0 : m_keys.rbegin()->first;
}

QCoro::Task<QString> WorkspaceKeyRing::decrypt(QString encrypted, qint64 recordedVersion) const {
    // With keys 1, 2 and 3 held, recorded version 2 gives the order 2, 3, 1, and recorded version
    // 9 gives 3, 2, 1.
    std::vector<const QByteArray*> order;
    if (const auto recorded = m_keys.find(recordedVersion); recorded != m_keys.end()) {
        order.push_back(&recorded->second);
    }
    for (auto key = m_keys.rbegin(); key != m_keys.rend(); ++key) {
        if (key->first != recordedVersion) {
            order.push_back(&key->second);
        }
    }
    // Reported as it stands only when the ring is empty; otherwise each failed key overwrites it,
    // and the last one's reason is reported.
    QString failure = QStringLiteral("aucune clé du workspace");
    for (const QByteArray* key : order) {
        if (std::optional<QString> text = WorkspaceCipher::openQuietly(encrypted, *key, failure)) {
            co_return *text;
        }
    }
    // Only an empty ring gets here with an empty text, since openQuietly accepts that under the
    // first key tried.
    if (encrypted.isEmpty()) {
        co_return QString();
    }
    WorkspaceCipher::reportDecryptionFailure(failure);
    throw WorkspaceDecryptionException();
}

} // namespace quorvantis::workspaces
