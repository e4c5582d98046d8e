/*
 * Keeps sessions in a hash reached through a shared pointer, so a plugin created later with the
 * same hash finds what an earlier one saved; the three operations finish without suspending.
 */
#pragma once

#include "session_store.h"

#include <QHash>
#include <memory>

namespace quorvantis::testing {

// A session store that outlives the plugins sharing it, for tests without a keyring.
class MemorySessionStore : public runner::firebase::SessionStore {
public:
    explicit MemorySessionStore(std::shared_ptr<QHash<QString, QByteArray>> entries)
        : m_entries(std::move(entries)) {}

    QCoro::Task<std::optional<QByteArray>> load(const QString& key) override {
        // Without this check a missing key would come back as an empty value instead of nullopt.
        if (!m_entries->contains(key)) {
            co_return std::nullopt;
        }
        co_return m_entries->value(key);
    }
    QCoro::Task<> save(const QString& key, const QByteArray& value) override {
        m_entries->insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(const QString& key) override {
        m_entries->remove(key);
        co_return;
    }

private:
    std::shared_ptr<QHash<QString, QByteArray>> m_entries;
};

} // namespace quorvantis::testing
