#pragma once

#include "platform/save_file_request.h"
#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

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
    // One existing file's absolute path, none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> openFile();
    // One existing folder's absolute path, chosen in a dialog with that title; none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title);
    // Writes the request's bytes where the user chooses and gives that path, none when the user cancels.
    // A failed write is a PlatformException ("write_failed") and leaves no partial file.
    virtual QCoro::Task<std::optional<QString>> saveFile(SaveFileRequest request);

private:
    QCoro::Task<std::optional<QString>> optionalPath(QString method, QCborValue arguments);

    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
