#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace quorvantis::framework {

// The keys of the environment file ".env": KEY=value lines, "#" comments, optional quotes.
class Environment {
public:
    // Reads "<assetFolder>/.env"; throws an AppException when it is absent or unreadable.
    static Environment load(const QString& assetFolder);
    static Environment parse(const QString& text);

    std::optional<QString> value(const QString& key) const;
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QHash<QString, QString> m_values;
};

} // namespace quorvantis::framework
