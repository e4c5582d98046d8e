/*
 * Answers channel calls that open PDF bytes, draw single pages as raw pixels and offer a PDF for
 * saving. Opened documents live in a map under a number handed to the caller, who names it in
 * later calls until it closes the document. Each handler checks its arguments before using them
 * and answers an error through the responder when they do not fit. Arguments that are not a map
 * read as an empty one, so they fail the same checks as missing keys.
 */
#include "printing_plugin.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QImage>
#include <QMetaEnum>
#include <QPdfDocument>
#include <cmath>
#include <optional>

namespace quorvantis::runner {

namespace {

const QString kPrintingBadArguments = QStringLiteral("bad_arguments");

} // namespace

// The bytes stay with the document: QtPdf reads them through the buffer for as long as it is open.
struct PrintingPlugin::OpenDocument {
    // The buffer must be open before the document loads from it. It points at the bytes member of
    // this very object, so an OpenDocument must stay at one address; the map therefore holds it by
    // unique_ptr.
    explicit OpenDocument(QByteArray pdf)
        : bytes(std::move(pdf))
        , buffer(&bytes) {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }

    // The order of these members matters: they are destroyed in reverse, so the document goes
    // first, then the buffer it reads from, then the bytes beneath.
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

void PrintingPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new PrintingPlugin(QvPluginRegistrarGetMessenger(registrar));
    // The registrar receives the plugin together with the function that deletes it, so nothing
    // here frees it.
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<PrintingPlugin*>(instance); });
}

PrintingPlugin::PrintingPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/printing")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method == QLatin1String("openDocument")) {
                openDocument(call.arguments, responder);
            } else if (call.method == QLatin1String("renderPage")) {
                renderPage(call.arguments, responder);
            } else if (call.method == QLatin1String("closeDocument")) {
                closeDocument(call.arguments, responder);
            } else if (call.method == QLatin1String("sharePdf")) {
                sharePdf(call.arguments, responder);
            } else {
                responder.notImplemented();
            }
        });
}

PrintingPlugin::~PrintingPlugin() {
    // The handler captures this, so it is taken off the channel before the members go.
    m_channel.setMethodCallHandler({});
}

void PrintingPlugin::openDocument(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborValue pdf = arguments.toMap().value(QStringLiteral("pdf"));
    if (!pdf.isByteArray() || pdf.toByteArray().isEmpty()) {
        responder.error(kPrintingBadArguments, QStringLiteral("openDocument needs the PDF's bytes."));
        return;
    }
    auto opened = std::make_unique<OpenDocument>(pdf.toByteArray());
    if (opened->document.status() != QPdfDocument::Status::Ready) {
        // valueToKey gives null for a value the enum does not name, which the message below
        // replaces with "Unknown".
        const char* reason =
            QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(opened->document.error()));
        responder.error(QStringLiteral("invalid_pdf"),
                        QStringLiteral("The bytes are not a PDF that can be opened (%1).")
                            .arg(QString::fromLatin1(reason != nullptr ? reason : "Unknown")));
        return;
    }
    QCborArray pages;
    for (int page = 0; page < opened->document.pageCount(); ++page) {
        const QSizeF points = opened->document.pagePointSize(page);
        pages.append(
            QCborMap{{QStringLiteral("width"), points.width()}, {QStringLiteral("height"), points.height()}});
    }
    // Numbers start at 1 and are not reused after a close, so a stale one is answered as unknown
    // and cannot reach a newer document.
    const qint64 id = m_nextDocument++;
    m_documents.emplace(id, std::move(opened));
    responder.success(QCborMap{{QStringLiteral("document"), id}, {QStringLiteral("pages"), pages}});
}

// The pointer stays owned by m_documents and is valid until that entry is erased. A caller that
// gets null must return without answering again.
PrintingPlugin::OpenDocument* PrintingPlugin::documentOf(const QCborValue& arguments,
                                                         const channels::MethodResponder& responder) {
    const QCborValue id = arguments.toMap().value(QStringLiteral("document"));
    if (!id.isInteger()) {
        responder.error(kPrintingBadArguments, QStringLiteral("The call names no document."));
        return nullptr;
    }
    const auto found = m_documents.find(id.toInteger());
    if (found == m_documents.end()) {
        responder.error(QStringLiteral("unknown_document"),
                        QStringLiteral("No document %1 is open.").arg(id.toInteger()));
        return nullptr;
    }
    return found->second.get();
}

void PrintingPlugin::renderPage(const QCborValue& arguments, const channels::MethodResponder& responder) {
    OpenDocument* opened = documentOf(arguments, responder);
    if (opened == nullptr) {
        return;
    }
    const QCborMap map = arguments.toMap();
    const QCborValue page = map.value(QStringLiteral("page"));
    const QCborValue width = map.value(QStringLiteral("width"));
    // The range is checked on the 64-bit value, before the cast to int below could cut a large
    // number down to a valid page. Pages count from 0.
    if (!page.isInteger() || page.toInteger() < 0 || page.toInteger() >= opened->document.pageCount()) {
        responder.error(kPrintingBadArguments, QStringLiteral("The document has no such page."));
        return;
    }
    if (!width.isInteger() || width.toInteger() < 1 || width.toInteger() > kMaxWidth) {
        responder.error(kPrintingBadArguments,
                        QStringLiteral("A page is drawn 1 to %1 pixels wide.").arg(kMaxWidth));
        return;
    }
    const int index = int(page.toInteger());
    const QSizeF points = opened->document.pagePointSize(index);
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // before the height is divided by the width.
    if (!(points.width() > 0) || !(points.height() > 0)) {
        responder.error(QStringLiteral("render_failed"), QStringLiteral("Page %1 has no size.").arg(index));
        return;
    }
    // The height follows the page's aspect: 595 by 842 points at 1000 pixels wide gives 1415.1,
    // rounded to 1415. A very flat page still gets one row. The result stays a double so that an
    // extremely tall page can be compared with the limit before any cast to int.
    const qint64 pixelsWide = width.toInteger();
    const double pixelsHigh =
        std::max(1.0, std::round(double(pixelsWide) * points.height() / points.width()));
    // The limit of 33554432 pixels allows a height of 2048 at the full width of 16384; the 1000 by
    // 1415 page takes 1415000.
    if (pixelsHigh * double(pixelsWide) > double(kMaxPixels)) {
        responder.error(
            QStringLiteral("too_large"),
            QStringLiteral("Page %1 at that width exceeds %2 pixels.").arg(index).arg(kMaxPixels));
        return;
    }
    const QSize size{int(pixelsWide), int(pixelsHigh)};
    // Four bytes per pixel keep each row a multiple of four bytes long, so the image has no
    // padding between rows.
    const QImage image =
        opened->document.render(index, size).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // A failed rendering gives a null image, whose size differs from the one asked for.
    if (image.size() != size) {
        responder.error(QStringLiteral("render_failed"),
                        QStringLiteral("Page %1 could not be drawn.").arg(index));
        return;
    }
    // QByteArray copies the pixels, which is needed because the image is freed on return. The 1000
    // by 1415 page makes 5660000 bytes.
    responder.success(
        QCborMap{{QStringLiteral("width"), size.width()},
                 {QStringLiteral("height"), size.height()},
                 {QStringLiteral("pixels"), QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                                       qsizetype(image.sizeInBytes()))}});
}

void PrintingPlugin::closeDocument(const QCborValue& arguments, const channels::MethodResponder& responder) {
    if (documentOf(arguments, responder) == nullptr) {
        return;
    }
    // documentOf has already proved that the key is an integer and open, so it can be read again
    // unchecked. Erasing the entry destroys the document and its bytes.
    m_documents.erase(arguments.toMap().value(QStringLiteral("document")).toInteger());
    responder.success();
}

void PrintingPlugin::sharePdf(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborMap map = arguments.toMap();
    const QCborValue pdf = map.value(QStringLiteral("pdf"));
    const QCborValue name = map.value(QStringLiteral("name"));
    if (!pdf.isByteArray() || pdf.toByteArray().isEmpty()) {
        responder.error(kPrintingBadArguments, QStringLiteral("sharePdf needs the PDF's bytes."));
        return;
    }
    // Only a plain name: the dialog starts in its own folder, never where outside text points.
    const QString fileName = name.toString();
    if (!name.isString() || fileName.isEmpty() || fileName.contains(u'/') || fileName == QLatin1String(".") ||
        fileName == QLatin1String("..")) {
        responder.error(kPrintingBadArguments, QStringLiteral("sharePdf needs a file name without folders."));
        return;
    }
    // The callback holds its own share of the bytes, so they outlast this call's arguments. The
    // responder goes along, and the answer is left to the dialog.
    m_shareDialog.offer(
        fileName, fileName,
        [bytes = pdf.toByteArray()](QString&) -> std::optional<QByteArray> { return bytes; }, responder);
}

} // namespace quorvantis::runner
