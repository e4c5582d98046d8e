#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QStringList>

namespace quorvantis::framework {

// The desktop's file dialog, through the file-selector plugin.
class FileSelector {
public:
    explicit FileSelector(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~FileSelector() = default;

    // Several existing files of any type; their absolute paths in the dialog's order, empty when the user
    // cancels. A plugin error, or an answer that is not a list of texts, is thrown as a PlatformException.
    virtual QCoro::Task<QStringList> openFiles();

private:
    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
