/*
 * Turns each printing request into a method call on one channel and checks the reply before
 * building a result from it. A document's life runs from openDocument, whose id goes into
 * renderPage, to closeDocument, which ends it. Replies are read leniently first, since Qt's
 * conversions give empty values on a type mismatch, and are then rejected as bad_reply when a
 * needed part is missing or malformed.
 */
#include "platform/printing_client.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborArray>
#include <QCborMap>
#include <cstring>

namespace quorvantis::framework {

namespace {

const QString kPrintingChannel = QStringLiteral("quorvantis/printing");
const QString kOpenDocument = QStringLiteral("openDocument");
const QString kRenderPage = QStringLiteral("renderPage");
const QString kSharePdf = QStringLiteral("sharePdf");

// Marked noreturn because sharePdf ends with this call instead of a co_return.
[[noreturn]] void badPrintingReply(const QString& method) {
    throw PlatformException(
        QStringLiteral("bad_reply"),
        QStringLiteral("The printing plugin answered %1 with a value of the wrong shape.").arg(method));
}

// Reads a page dimension sent as either a CBOR integer or a double, so 595 and 595.28 both pass. A
// missing key arrives as an undefined value and is rejected.
double positiveNumber(const QCborValue& value, const QString& method) {
    if (!value.isDouble() && !value.isInteger()) {
        badPrintingReply(method);
    }
    const double number = value.toDouble();
    // Zero is accepted. The negated comparison also rejects NaN, which a plain number < 0 test
    // would let through.
    if (!(number >= 0)) {
        badPrintingReply(method);
    }
    return number;
}

} // namespace

QCoro::Task<PrintingClient::OpenedPdf> PrintingClient::openDocument(QByteArray pdf) {
    const QCborMap arguments{{QStringLiteral("pdf"), pdf}};
    const QCborValue value = co_await callMethodValue(channels::MethodChannel(m_messenger, kPrintingChannel),
                                                      kOpenDocument, arguments);
    // toMap gives an empty map for any other type, so the lookups below can run before the isMap
    // check.
    const QCborMap map = value.toMap();
    const QCborValue document = map.value(QStringLiteral("document"));
    const QCborValue pages = map.value(QStringLiteral("pages"));
    if (!value.isMap() || !document.isInteger() || !pages.isArray()) {
        badPrintingReply(kOpenDocument);
    }
    OpenedPdf opened{document.toInteger(), {}};
    // A page entry that is not a map reads as an empty one and fails at its width, so one bad page
    // rejects the whole document. The list keeps the plugin's page order.
    for (const QCborValue& page : pages.toArray()) {
        const QCborMap size = page.toMap();
        opened.pageSizes.append(QSizeF(positiveNumber(size.value(QStringLiteral("width")), kOpenDocument),
                                       positiveNumber(size.value(QStringLiteral("height")), kOpenDocument)));
    }
    co_return opened;
}

QCoro::Task<QImage> PrintingClient::renderPage(qint64 document, int page, int width) {
    const QCborMap arguments{{QStringLiteral("document"), document},
                             {QStringLiteral("page"), page},
                             {QStringLiteral("width"), width}};
    const QCborValue value = co_await callMethodValue(channels::MethodChannel(m_messenger, kPrintingChannel),
                                                      kRenderPage, arguments);
    const QCborMap map = value.toMap();
    const QCborValue wide = map.value(QStringLiteral("width"));
    const QCborValue high = map.value(QStringLiteral("height"));
    const QCborValue pixels = map.value(QStringLiteral("pixels"));
    // The bounds come before the size product: at most 65535 * 65535 * 4 = 17179344900, which fits
    // the 64-bit integers used below. They also keep the narrowing to int lossless.
    if (!wide.isInteger() || !high.isInteger() || !pixels.isByteArray() || wide.toInteger() < 1 ||
        high.toInteger() < 1 || wide.toInteger() > 65535 || high.toInteger() > 65535) {
        badPrintingReply(kRenderPage);
    }
    const QByteArray bytes = pixels.toByteArray();
    // Four bytes per pixel with no row padding: a 100 by 50 image must bring exactly 20000 bytes.
    // The copy below relies on this match.
    if (bytes.size() != wide.toInteger() * high.toInteger() * 4) {
        badPrintingReply(kRenderPage);
    }
    QImage image(int(wide.toInteger()), int(high.toInteger()), QImage::Format_RGBA8888_Premultiplied);
    // QImage is null when its pixel buffer cannot be allocated, and that is reported as a bad
    // reply too.
    if (image.isNull()) {
        badPrintingReply(kRenderPage);
    }
    // One copy covers all rows because a 32-bit format leaves no padding at the end of a scan
    // line.
    std::memcpy(image.bits(), bytes.constData(), std::size_t(bytes.size()));
    co_return image;
}

// The empty callback discards the result, so an error from the plugin does not reach the caller.
void PrintingClient::closeDocument(qint64 document) {
    channels::MethodChannel(m_messenger, kPrintingChannel)
        .invokeMethod(QStringLiteral("closeDocument"), QCborMap{{QStringLiteral("document"), document}},
                      [](const channels::MethodResult&) {});
}

QCoro::Task<bool> PrintingClient::sharePdf(QByteArray pdf, QString fileName, QRectF anchor) {
    const QCborMap arguments{
        {QStringLiteral("pdf"), pdf},
        {QStringLiteral("name"), fileName},
        {QStringLiteral("anchor"), QCborMap{{QStringLiteral("x"), anchor.x()},
                                            {QStringLiteral("y"), anchor.y()},
                                            {QStringLiteral("width"), anchor.width()},
                                            {QStringLiteral("height"), anchor.height()}}}};
    const QCborValue value = co_await callMethodValue(channels::MethodChannel(m_messenger, kPrintingChannel),
                                                      kSharePdf, arguments);
    // A reply that is not a string reads as an empty one, matches neither word and ends as a bad
    // reply.
    if (value.toString() == QLatin1String("success")) {
        co_return true;
    }
    if (value.toString() == QLatin1String("dismissed")) {
        co_return false;
    }
    badPrintingReply(kSharePdf);
}

} // namespace quorvantis::framework
