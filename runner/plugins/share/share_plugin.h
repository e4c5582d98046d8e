#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

#include <QFileDialog>
#include <QPointer>

namespace quorvantis::runner {

// Sharing on the channel "quorvantis/share". The Linux desktop has no share sheet, so:
// - "shareFiles" {"paths" (one absolute path), "mimeTypes", "subject"}: a save dialog titled with the
//   subject (the desktop's own where xdg-desktop-portal offers one) suggests the file's name and extension
//   and the file is copied where the user chooses; a failed read is "read_failed", a failed write
//   "write_failed" (no partial file is left);
// - "shareText" {"text", "subject"}: the text goes to the clipboard; the caller tells the user.
// Each answers "success", or "dismissed" when the user cancels. One dialog at a time ("busy").
class SharePlugin {
public:
    static constexpr char kDialogName[] = "shareSaveDialog";

    static void registerWith(QvPluginRegistrarRef registrar);

    explicit SharePlugin(QvMessengerRef messenger);
    ~SharePlugin();

private:
    void shareFiles(const QCborValue& arguments, const channels::MethodResponder& responder);
    static void shareText(const QCborValue& arguments, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    QPointer<QFileDialog> m_dialog;
};

} // namespace quorvantis::runner
