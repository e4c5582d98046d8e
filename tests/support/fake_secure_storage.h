#pragma once

#include "platform/secure_storage.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace quorvantis::testing {

// An in-memory credential store whose reads, writes and removals can be made to fail like a locked
// keyring.
class FakeSecureStorage : public framework::SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failReads) {
            throw std::runtime_error("keyring locked");
        }
        co_return entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt;
    }
    QCoro::Task<> write(QString key, QString value) override {
        if (failWrites) {
            throw std::runtime_error("keyring refused");
        }
        ++writes;
        entries.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        if (failRemoves) {
            throw std::runtime_error("keyring refused");
        }
        removed.append(key);
        entries.remove(key);
        co_return;
    }

    QHash<QString, QString> entries;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int writes = 0;
    QStringList removed;
};

} // namespace quorvantis::testing
