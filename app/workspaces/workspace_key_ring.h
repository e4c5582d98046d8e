#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <map>

namespace quorvantis::workspaces {

// The workspace master keys a member holds, by key version. Items carry the version that encrypted
// them, but a proof shared before a rotation or by a member still behind may sit under another one, so
// an item that does not open under its own version is tried under the others.
class WorkspaceKeyRing {
public:
    // Replaces any key held for that version.
    void add(qint64 version, QByteArray key);
    bool contains(qint64 version) const { return m_keys.count(version) != 0; }
    // The key of that version, empty when none is held.
    QByteArray keyOf(qint64 version) const;
    // The newest version held, 0 when the ring is empty.
    qint64 newestVersion() const;
    bool isEmpty() const { return m_keys.empty(); }

    // The text under the recorded version's key, else under the other keys, newest first. The empty
    // text stays empty. When no key opens it, one console line and WorkspaceDecryptionException.
    QCoro::Task<QString> decrypt(QString encrypted, qint64 recordedVersion) const;

private:
    std::map<qint64, QByteArray> m_keys;
};

} // namespace quorvantis::workspaces
