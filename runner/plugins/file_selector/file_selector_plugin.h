#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

#include <QFileDialog>
#include <QPointer>

namespace quorvantis::runner {

// The desktop's file dialog on the channel "quorvantis/file_selector":
// - "openFiles" (no arguments): the absolute paths of the chosen existing files in the dialog's order;
// - "openFile" (no arguments): the absolute path of one chosen existing file;
// - "getDirectoryPath" {"title"}: the absolute path of one chosen existing folder;
// - "saveFile" {"title", "suggestedName", "extensions" (texts without dot), "bytes"}: writes the bytes to
//   the chosen path (the first extension added when the name has none) and answers that path; a failed
//   write is the error "write_failed" and leaves no partial file.
// Each answers null when the user cancels. The dialog is the desktop's own where the platform theme or
// xdg-desktop-portal offers one, else Qt's; it does not block the event loop. One dialog at a time: a
// second call meanwhile is refused ("busy").
class FileSelectorPlugin {
public:
    static constexpr char kDialogName[] = "fileSelectorDialog";

    static void registerWith(QvPluginRegistrarRef registrar);

    explicit FileSelectorPlugin(QvMessengerRef messenger);
    ~FileSelectorPlugin();

private:
    void open(QFileDialog::FileMode mode, const channels::MethodResponder& responder);
    void chooseFolder(const QCborValue& arguments, const channels::MethodResponder& responder);
    void saveFile(const QCborValue& arguments, const channels::MethodResponder& responder);
    // A new dialog over the window in front, or null after refusing the call as "busy".
    QFileDialog* newDialog(const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    QPointer<QFileDialog> m_dialog;
};

} // namespace quorvantis::runner
