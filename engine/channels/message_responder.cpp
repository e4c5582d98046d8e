/*
 * Sends the response to one engine message through state shared by the copies of a responder, with
 * the last copy's destruction as the fallback answer.
 */
#include "quorvantis/channels/message_responder.h"

namespace quorvantis::channels {

struct MessageResponder::State {
    State(QvMessengerRef m, const QvMessengerApi* a, const QvMessageResponseHandle* h)
        : messenger(m)
        , api(a)
        , handle(h) {}
    // A copied state would have its own answered flag and its own destructor, and so could respond
    // to the same handle twice.
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    QvMessengerRef messenger;
    const QvMessengerApi* api;
    const QvMessageResponseHandle* handle;
    bool answered = false;

    void answer(const QByteArray& reply) {
        // Later answers are dropped without notice, and so are answers to a message that came
        // without a response handle.
        if (answered || handle == nullptr) {
            return;
        }
        answered = true;
        api->send_response(messenger, handle, reinterpret_cast<const uint8_t*>(reply.constData()),
                           static_cast<size_t>(reply.size()));
    }

    ~State() { answer({}); }
};

MessageResponder::MessageResponder(QvMessengerRef messenger, const QvMessengerApi* api,
                                   const QvMessageResponseHandle* handle)
    : m_state(std::make_shared<State>(messenger, api, handle)) {}

void MessageResponder::respond(const QByteArray& reply) const {
    // A default-constructed responder has no state and ignores the call.
    if (m_state) {
        m_state->answer(reply);
    }
}

} // namespace quorvantis::channels
