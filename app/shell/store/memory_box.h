#pragma once

#include "shell/store/key_value_box.h"

#include <QHash>

namespace quorvantis::shell {

// A box that lives in memory only: for tests and for previews that must not touch the disk.
class MemoryBox : public KeyValueBox {
public:
    explicit MemoryBox(QString name = QStringLiteral("memory"))
        : m_name(std::move(name)) {}

    QString name() const override { return m_name; }
    std::optional<QString> get(const QString& key) const override {
        const auto it = m_entries.constFind(key);
        return it == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void put(const QString& key, const QString& value) override { m_entries.insert(key, value); }
    void remove(const QString& key) override { m_entries.remove(key); }
    void clear() override { m_entries.clear(); }

private:
    QString m_name;
    QHash<QString, QString> m_entries;
};

} // namespace quorvantis::shell
