/*
 * Builds the text for what() once, at construction, so the returned pointer stays valid while the
 * exception lives unchanged.
 */
#include "billing/checkout_exception.h"

namespace quorvantis::billing {

// m_text reads m_message, so m_message must stay declared first.
CheckoutException::CheckoutException(QString message)
    : m_message(std::move(message))
    , m_text((QStringLiteral("CheckoutException(") + m_message + u')').toStdString()) {}

} // namespace quorvantis::billing
