#pragma once

#include "quorvantis/channels/method_channel.h"

#include <QByteArray>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace quorvantis::runner {

// The save dialog that stands for the share sheet on the Linux desktop: titled with the subject (the
// desktop's own where xdg-desktop-portal offers one), it suggests the file's name and extension and
// writes the bytes where the user chooses. It answers "success", "dismissed" on a cancel, "read_failed"
// when the bytes cannot be had, "write_failed" (no partial file is left), or "busy" while one is open.
class ShareSaveDialog {
public:
    static constexpr char kDialogName[] = "shareSaveDialog";
    // The bytes to write, read once the user has chosen; none with the reason in failure.
    using Source = std::function<std::optional<QByteArray>(QString& failure)>;

    ShareSaveDialog() = default;
    ShareSaveDialog(const ShareSaveDialog&) = delete;
    ShareSaveDialog& operator=(const ShareSaveDialog&) = delete;
    ~ShareSaveDialog();

    void offer(const QString& subject, const QString& fileName, Source source,
               const channels::MethodResponder& responder);

private:
    QPointer<QFileDialog> m_dialog;
};

} // namespace quorvantis::runner
