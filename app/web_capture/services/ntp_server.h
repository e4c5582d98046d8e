#pragma once

#include "config/environment.h"

#include <QString>
#include <optional>

namespace quorvantis::web_capture {

// Where the audit's clock check asks: ".env" NTP_SERVER as host[:port] ("[v6]:port" for an IPv6
// address), else the built-in pool host on port 123.
struct NtpServer {
    QString host;
    quint16 port = 0;

    // host:port, an IPv6 address in brackets.
    QString authority() const;

    static NtpServer fromEnvironment(const std::optional<framework::Environment>& environment);
};

} // namespace quorvantis::web_capture
