/*
 * Keeps credentials in a hash that tests fill and inspect directly. Each operation runs the shared
 * lock check first, then its own failure switches, and touches the stored data and records only if
 * none has thrown. The throws happen inside coroutine bodies, so a caller meets them when it
 * awaits the task.
 */
#pragma once

#include "platform/keyring_unavailable_error.h"
#include "platform/secure_storage.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace quorvantis::testing {

// An in-memory credential store whose reads, writes and removals can be made to fail, with a plain error
// or as a locked keyring does.
class FakeSecureStorage : public framework::SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        throwIfLocked();
        if (failReads) {
            throw std::runtime_error("keyring locked");
        }
        // An entry holding an empty string still comes back as a value; only a missing key gives
        // nullopt.
        co_return entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt;
    }
    QCoro::Task<> write(QString key, QString value) override {
        throwIfLocked();
        if (keyringUnavailableOnWrite) {
            throw framework::KeyringUnavailableError("no default collection");
        }
        if (failWrites) {
            throw std::runtime_error("keyring refused");
        }
        ++writes;
        entries.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        throwIfLocked();
        if (failRemoves) {
            throw std::runtime_error("keyring refused");
        }
        // Recorded even when no entry has the key, so a needless removal shows too.
        removed.append(key);
        entries.remove(key);
        co_return;
    }

    QHash<QString, QString> entries;
    bool keyringUnavailable = false;
    bool keyringUnavailableOnWrite = false;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    // Counts writes that reached entries, overwrites included; refused ones leave it unchanged.
    int writes = 0;
    QStringList removed;

private:
    void throwIfLocked() const {
        if (keyringUnavailable) {
            throw framework::KeyringUnavailableError("The system keyring is locked.");
        }
    }
};

} // namespace quorvantis::testing
