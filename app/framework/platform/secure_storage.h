#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::framework {

// Short secrets kept in the platform's credential store. Every call throws KeyringUnavailableError when
// the store is locked or missing, and another exception for any other failure.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // Nothing when the entry does not exist.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing an absent entry is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quorvantis::framework
