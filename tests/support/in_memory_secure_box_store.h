#pragma once

#include "shell/secure_box_store.h"

#include <QHash>
#include <stdexcept>

namespace quorvantis::testing {

// The local box as a map; failWrites makes every write and deletion fail the way a broken box would.
class InMemorySecureBoxStore : public shell::SecureBoxStore {
public:
    std::optional<QString> readBoxString(const QString& key) const override {
        const auto found = entries.constFind(key);
        return found == entries.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    QCoro::Task<> writeBoxString(QString key, QString value) override {
        if (failWrites) {
            throw std::runtime_error("box write failed");
        }
        entries.insert(key, value);
        co_return;
    }

    QCoro::Task<> deleteBoxKey(QString key) override {
        if (failWrites) {
            throw std::runtime_error("box delete failed");
        }
        entries.remove(key);
        co_return;
    }

    QHash<QString, QString> entries;
    bool failWrites = false;
};

} // namespace quorvantis::testing
