/*
 * Sends each screen-protection request as an argument-less method call on one shared channel. The
 * class keeps no record of whether protection is on, so callers pair protect with unprotect
 * themselves.
 */
#include "platform/screen_protector.h"

#include "platform/channel_call.h"

namespace quorvantis::framework {

namespace {

const QString kScreenProtectorChannel = QStringLiteral("quorvantis/screen_protector");

} // namespace

QCoro::Task<bool> ScreenProtector::isAvailable() {
    co_return co_await callMethodBool(channels::MethodChannel(m_messenger, kScreenProtectorChannel),
                                      QStringLiteral("isAvailable"));
}

// The reply's value is dropped; completing without an exception is the sign of success.
QCoro::Task<> ScreenProtector::protect() {
    co_await callMethodValue(channels::MethodChannel(m_messenger, kScreenProtectorChannel),
                             QStringLiteral("protect"));
}

QCoro::Task<> ScreenProtector::unprotect() {
    co_await callMethodValue(channels::MethodChannel(m_messenger, kScreenProtectorChannel),
                             QStringLiteral("unprotect"));
}

} // namespace quorvantis::framework
