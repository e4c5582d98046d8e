#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QString>

namespace quorvantis::framework {

// Web and mail links and local files, opened in the desktop's own applications by the URL-launcher plugin.
class UrlLauncher {
public:
    explicit UrlLauncher(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~UrlLauncher() = default;

    virtual QCoro::Task<bool> canLaunch(QString url);
    // True once the launch has been handed to the desktop.
    virtual QCoro::Task<bool> launch(QString url);

private:
    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
