/*
 * Stores each message as a database row and then tells the listener, so a listener that reads the
 * messages back finds the new one among them. A failed insert throws before the listener hears of
 * it.
 */
#include "core/outbox.h"

namespace quorvantis::backend {

namespace {

std::string channelName(Outbox::Channel channel) {
    return channel == Outbox::Channel::email ? "email" : "sms";
}

} // namespace

Outbox::Outbox(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    m_db.execute("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY, channel TEXT NOT NULL, "
                 "recipient TEXT NOT NULL, content TEXT NOT NULL, sent_at INTEGER NOT NULL)");
}

void Outbox::setListener(Listener listener) {
    const std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void Outbox::send(Channel channel, const std::string& recipient, const nlohmann::json& content) {
    m_db.execute("INSERT INTO outbox (channel, recipient, content, sent_at) VALUES (?, ?, ?, ?)",
                 {channelName(channel), recipient, content.dump(), m_clock.now()});
    // Held during the call, which keeps listener calls one at a time. This mutex is not recursive,
    // so a listener must not call send or setListener on the same outbox.
    const std::lock_guard lock(m_listenerMutex);
    if (m_listener) {
        m_listener(channel, recipient, content);
    }
}

nlohmann::json Outbox::messages(Channel channel) const {
    auto list = nlohmann::json::array();
    for (const auto& row :
         m_db.query("SELECT recipient, sent_at, content FROM outbox WHERE channel = ? ORDER BY id",
                    {channelName(channel)})) {
        list.push_back({{"to", Database::text(row[0])},
                        {"sentAt", Database::integer(row[1])},
                        {"content", nlohmann::json::parse(Database::text(row[2]))}});
    }
    return list;
}

} // namespace quorvantis::backend
