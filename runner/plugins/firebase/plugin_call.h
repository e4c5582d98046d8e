/*
 * Links a channel call to the coroutine that does its work: answer awaits the work and turns its
 * result or exception into the reply.
 */
#pragma once

#include "hosted_error.h"
#include "quorvantis/channels/method_call.h"
#include "quorvantis/channels/method_responder.h"

#include <QCborValue>
#include <exception>
#include <qcoro/qcorotask.h>

namespace quorvantis::runner::firebase {

// Runs one call's work and answers with its value or its failure.
template <typename Work> QCoro::Task<> answer(channels::MethodResponder responder, Work work) {
    try {
        responder.success(co_await work());
    } catch (const HostedError& error) {
        // Caught before std::exception, its base class, or the specific code would be lost to
        // "internal-error".
        responder.error(error.code(), error.message());
    } catch (const std::exception& error) {
        responder.error(QStringLiteral("internal-error"), QString::fromUtf8(error.what()));
    }
}

inline QCborMap argumentsOf(const channels::MethodCall& call) {
    // Arguments that are not a map read as an empty one.
    return call.arguments.toMap();
}

} // namespace quorvantis::runner::firebase
