#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"
#include "share/share_save_dialog.h"

#include <QCborValue>
#include <map>
#include <memory>

namespace quorvantis::runner {

// The page preview of PDF bytes on the channel "quorvantis/printing", rendered by QtPdf. A document is
// opened once and its pages asked for one by one, so the module never parses a PDF itself:
// - "openDocument" {"pdf" (bytes)} answers {"document" (an id), "pages" [{"width", "height"} in points]};
//   bytes that QtPdf cannot read are "invalid_pdf";
// - "renderPage" {"document", "page", "width" (pixels)} answers {"width", "height", "pixels"}: the page
//   scaled to that width with its aspect kept, as rows of RGBA bytes (premultiplied alpha, no padding) on
//   a transparent ground; a page over kMaxPixels is "too_large";
// - "closeDocument" {"document"} forgets it;
// - "sharePdf" {"pdf" (bytes), "name" (file name), "anchor" (where a share sheet would point; the desktop
//   has none, so it is ignored)} offers the bytes in the share plugin's save dialog under that name and
//   answers as it does.
// A malformed call is "bad_arguments"; an id that is not open is "unknown_document".
class PrintingPlugin {
public:
    static constexpr int kMaxWidth = 16384;
    static constexpr qint64 kMaxPixels = qint64(1) << 25;

    static void registerWith(QvPluginRegistrarRef registrar);

    explicit PrintingPlugin(QvMessengerRef messenger);
    ~PrintingPlugin();

private:
    struct OpenDocument;

    void openDocument(const QCborValue& arguments, const channels::MethodResponder& responder);
    void renderPage(const QCborValue& arguments, const channels::MethodResponder& responder);
    void closeDocument(const QCborValue& arguments, const channels::MethodResponder& responder);
    void sharePdf(const QCborValue& arguments, const channels::MethodResponder& responder);
    // The open document the call names, or null once the error is answered.
    OpenDocument* documentOf(const QCborValue& arguments, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    std::map<qint64, std::unique_ptr<OpenDocument>> m_documents;
    qint64 m_nextDocument = 1;
    ShareSaveDialog m_shareDialog;
};

} // namespace quorvantis::runner
