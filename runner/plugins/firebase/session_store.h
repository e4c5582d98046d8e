#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorvantis::runner::firebase {

// Where the signed-in session is kept between runs.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    // Nothing when no session is stored; a storage failure throws HostedError.
    virtual QCoro::Task<std::optional<QByteArray>> load(const QString& key) = 0;
    virtual QCoro::Task<> save(const QString& key, const QByteArray& value) = 0;
    // Removing an absent entry is no error.
    virtual QCoro::Task<> remove(const QString& key) = 0;
};

} // namespace quorvantis::runner::firebase
