#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"
#include "share_save_dialog.h"

namespace quorvantis::runner {

// Sharing on the channel "quorvantis/share". The Linux desktop has no share sheet, so:
// - "shareFiles" {"paths" (one absolute path), "mimeTypes", "subject"}: the ShareSaveDialog suggests the
//   file's name and copies the file where the user chooses;
// - "shareText" {"text", "subject"}: the text goes to the clipboard; the caller tells the user.
// Each answers "success", or "dismissed" when the user cancels. One dialog at a time ("busy").
class SharePlugin {
public:
    static constexpr const char* kDialogName = ShareSaveDialog::kDialogName;

    static void registerWith(QvPluginRegistrarRef registrar);

    explicit SharePlugin(QvMessengerRef messenger);

private:
    void shareFiles(const QCborValue& arguments, const channels::MethodResponder& responder);
    static void shareText(const QCborValue& arguments, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    ShareSaveDialog m_dialog;
};

} // namespace quorvantis::runner
