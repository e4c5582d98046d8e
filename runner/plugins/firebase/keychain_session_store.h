#pragma once

#include "session_store.h"

namespace quorvantis::runner::firebase {

// The session in the desktop's secret service, through QtKeychain; never in a plain file.
class KeychainSessionStore : public SessionStore {
public:
    static constexpr char kService[] = "com.quorvantis.quorvantis.hosted-auth";

    QCoro::Task<std::optional<QByteArray>> load(const QString& key) override;
    QCoro::Task<> save(const QString& key, const QByteArray& value) override;
    QCoro::Task<> remove(const QString& key) override;
};

} // namespace quorvantis::runner::firebase
