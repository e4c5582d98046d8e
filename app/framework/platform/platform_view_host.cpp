/*
 * Numbers the views and passes their creation to a C-style callback, with the type as UTF-8 and
 * the params as encoded bytes.
 */
#include "platform/platform_view_host.h"

#include "quorvantis/channels/standard_codec.h"

namespace quorvantis::framework {

PlatformViewHost::CreatedView PlatformViewHost::createView(const QString& viewType,
                                                           const QCborValue& params) {
    // The id is used up even when no view is made: if view 1 fails, the next is 2.
    const qint64 id = m_nextId++;
    if (m_createView == nullptr) {
        return {id, nullptr};
    }
    // Named locals keep both buffers alive while the callback reads its raw pointers into them.
    const QByteArray type = viewType.toUtf8();
    const QByteArray bytes = channels::StandardCodec::encodeValue(params);
    void* widget = m_createView(m_context, type.constData(), id,
                                reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return {id, static_cast<QWidget*>(widget)};
}

} // namespace quorvantis::framework
