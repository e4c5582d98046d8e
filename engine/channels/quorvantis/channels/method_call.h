/*
 * Pairs a method's name with its single CBOR argument value.
 */
#pragma once

#include <QCborValue>
#include <QString>

namespace quorvantis::channels {

struct MethodCall {
    QString method;
    QCborValue arguments;
};

} // namespace quorvantis::channels
