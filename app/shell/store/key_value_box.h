#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::shell {

// One named box of string entries. Every call is synchronous and durable when it returns.
class KeyValueBox {
public:
    virtual ~KeyValueBox() = default;

    virtual QString name() const = 0;
    virtual std::optional<QString> get(const QString& key) const = 0;
    virtual void put(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Removes every key; a box on disk does it in one transaction, so all go or none.
    virtual void removeAll(const QStringList& keys) {
        for (const QString& key : keys) {
            remove(key);
        }
    }
    virtual void clear() = 0;
};

} // namespace quorvantis::shell
