#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::shell {

// The string interface over the encrypted local box. Reads answer at once; writes and deletions complete
// when the box has made them durable, and their failures reach the caller unchanged.
class SecureBoxStore {
public:
    virtual ~SecureBoxStore() = default;

    // The value stored under key, or nothing when the key was never written (never an empty string).
    virtual std::optional<QString> readBoxString(const QString& key) const = 0;
    virtual QCoro::Task<> writeBoxString(QString key, QString value) = 0;
    // Removing an absent key is not an error.
    virtual QCoro::Task<> deleteBoxKey(QString key) = 0;
};

} // namespace quorvantis::shell
