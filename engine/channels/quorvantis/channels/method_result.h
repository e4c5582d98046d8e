#pragma once

#include <QCborValue>
#include <QString>

namespace quorvantis::channels {

// The answer to a method call: a value, an error (code, message, details) or "not implemented", which is
// also what a call to a channel nobody handles gets.
struct MethodResult {
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::notImplemented;
    QCborValue value;
    QString errorCode;
    QString errorMessage;
    QCborValue errorDetails;

    static MethodResult success(QCborValue value);
    static MethodResult error(QString code, QString message, QCborValue details = {});
    static MethodResult notImplemented();

    bool isSuccess() const { return kind == Kind::success; }
};

} // namespace quorvantis::channels
