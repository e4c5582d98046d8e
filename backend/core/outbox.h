#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::backend {

// The e-mails and SMS messages the stand-in "sent"; tests read them through the control interface.
class Outbox {
public:
    enum class Channel { email, sms };

    Outbox(Database& db, const BackendClock& clock);

    void send(Channel channel, const std::string& recipient, const nlohmann::json& content);
    // Oldest first: [{"to", "sentAt", "content"}].
    nlohmann::json messages(Channel channel) const;

private:
    Database& m_db;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
