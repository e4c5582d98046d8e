#pragma once

#include "quorvantis/engine.h"

#include <QByteArray>
#include <memory>

namespace quorvantis::channels {

// Answers one incoming message, once. When the last copy goes away unanswered, it answers with no bytes,
// so the sender is never left waiting.
class MessageResponder {
public:
    MessageResponder() = default;
    MessageResponder(QvMessengerRef messenger, const QvMessengerApi* api,
                     const QvMessageResponseHandle* handle);

    void respond(const QByteArray& reply) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace quorvantis::channels
