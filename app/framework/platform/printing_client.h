#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace quorvantis::framework {

// The module's side of the printing plugin ("quorvantis/printing"), which reads and draws PDF pages. An
// error of the plugin ("invalid_pdf", "unknown_document", ...) or an answer of the wrong shape
// ("bad_reply") is thrown as a PlatformException.
class PrintingClient {
public:
    // An opened document: the plugin's id for it and each page's size in points.
    struct OpenedPdf {
        qint64 document = 0;
        QList<QSizeF> pageSizes;
    };

    explicit PrintingClient(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~PrintingClient() = default;

    virtual QCoro::Task<OpenedPdf> openDocument(QByteArray pdf);
    // The page width pixels wide, its aspect kept, on a transparent ground.
    virtual QCoro::Task<QImage> renderPage(qint64 document, int page, int width);
    // Lets the plugin drop the document; nothing waits for the answer.
    virtual void closeDocument(qint64 document);
    // Offers the PDF for sharing under fileName (on the desktop, a save dialog); anchor is where a share
    // sheet would point. True once shared, false when the user cancelled.
    virtual QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName, QRectF anchor);

private:
    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
