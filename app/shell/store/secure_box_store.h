#pragma once

#include "shell/store/key_value_box.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::shell {

// The string interface every subsystem uses to read and write the opened local box. It owns nothing:
// the box lives until the process ends.
class SecureBoxStore {
public:
    explicit SecureBoxStore(KeyValueBox& box)
        : m_box(box) {}

    // Nothing when the key was never written (not an empty string).
    std::optional<QString> readBoxString(const QString& key) const { return m_box.get(key); }
    // Completes once the value is on disk; failures reach the caller.
    QCoro::Task<> writeBoxString(QString key, QString value);
    // Removing an absent key is not an error.
    QCoro::Task<> deleteBoxKey(QString key);
    // Removes what the deleting user left on this machine: its box entries, the installation-wide entries
    // that must not outlive an account, and the cached archives of its records in documentsFolder. Other
    // users' records, passwords and archives stay. A box failure reaches the caller; a file that cannot be
    // deleted ends the file deletions. True when everything was removed.
    QCoro::Task<bool> wipeLocalVault(QString userId, QString documentsFolder);

private:
    KeyValueBox& m_box;
};

} // namespace quorvantis::shell
