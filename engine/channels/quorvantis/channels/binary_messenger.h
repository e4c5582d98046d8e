#pragma once

#include "quorvantis/channels/message_responder.h"
#include "quorvantis/engine.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace quorvantis::channels {

// One end of the channels, over the engine's messenger operations. Handlers set here are removed when the
// object is destroyed.
class BinaryMessenger {
public:
    using Reply = std::function<void(const QByteArray& reply)>;
    using Handler = std::function<void(const QByteArray& message, MessageResponder responder)>;

    BinaryMessenger(QvMessengerRef messenger, const QvMessengerApi* api);
    ~BinaryMessenger();
    BinaryMessenger(const BinaryMessenger&) = delete;
    BinaryMessenger& operator=(const BinaryMessenger&) = delete;

    // reply gets no bytes when nobody handles the channel.
    bool send(const QString& channel, const QByteArray& message, Reply reply = {}) const;
    // An empty handler removes the channel's handler.
    void setHandler(const QString& channel, Handler handler);

private:
    struct Entry {
        Handler handler;
        const QvMessengerApi* api;
    };
    static void dispatch(QvMessengerRef messenger, const QvPlatformMessage* message, void* userData);

    QvMessengerRef m_messenger;
    const QvMessengerApi* m_api;
    std::map<QString, std::unique_ptr<Entry>> m_handlers;
};

} // namespace quorvantis::channels
