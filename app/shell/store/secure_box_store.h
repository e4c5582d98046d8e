#pragma once

#include "store/key_value_box.h"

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

private:
    KeyValueBox& m_box;
};

} // namespace quorvantis::shell
