// The web view library's entry point (see webview_library.h).
#include "webview_library.h"

#include "quorvantis/channels/codec_error.h"
#include "quorvantis/channels/standard_codec.h"
#include "web_view_host.h"

#include <QCborMap>

// Decodes the creation params, checks the optional user agent and returns a new WebViewHost as an
// untyped pointer. An unreadable value or a user agent of the wrong kind ends in a warning and
// null before a view exists, and a CodecError stops here.
extern "C" QV_ENGINE_EXPORT void* quorvantis_webview_create_view(int64_t view_id, const uint8_t* params,
                                                                 size_t params_size, QvMessengerRef messenger,
                                                                 const QvMessengerApi* api) {
    QCborValue decoded;
    try {
        decoded = quorvantis::channels::StandardCodec::decodeValue(
            QByteArrayView(reinterpret_cast<const char*>(params), qsizetype(params_size)));
    } catch (const quorvantis::channels::CodecError& error) {
        qWarning("The web view's params are not readable: %s", error.what());
        return nullptr;
    }
    // toMap() gives an empty map for a value of another kind, so absent text becomes an empty user
    // agent.
    const QCborValue userAgent = decoded.toMap().value(QStringLiteral("userAgent"));
    if (!userAgent.isString() && !userAgent.isNull() && !userAgent.isUndefined()) {
        qWarning("The web view's user agent is not text.");
        return nullptr;
    }
    return static_cast<QWidget*>(
        new quorvantis::runner::WebViewHost(view_id, userAgent.toString(), messenger, api));
}
