#pragma once

#include "tasks/timer_source.h"

#include <QByteArray>
#include <QCoroTask>
#include <chrono>

namespace quorvantis::workspaces {

// The derivation of the transport key: 100,000 iterations, 32 bytes, a 1 ms pause every 2,000 so the
// interface thread keeps drawing.
struct Pbkdf2Parameters {
    int iterations = 100'000;
    int keyLength = 32;
    int pauseEvery = 2'000;
    std::chrono::milliseconds pause{1};
};

// PBKDF2 of RFC 8018 with HMAC-SHA256: what any conforming implementation gives, computed here so that
// it can pause on timers between iterations.
QCoro::Task<QByteArray> pbkdf2HmacSha256(Pbkdf2Parameters parameters, QByteArray salt, QByteArray password,
                                         framework::TimerSource& timers = framework::TimerSource::precise());

} // namespace quorvantis::workspaces
