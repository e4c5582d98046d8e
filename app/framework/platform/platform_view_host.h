#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/engine.h"

#include <QCborValue>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace quorvantis::framework {

// Where the module gets the native views of the plugins (the embedded browser): the host's
// create_platform_view, under ids handed out here once each, and the channels the views answer on.
class PlatformViewHost {
public:
    using CreateView = void* (*)(QvModuleHostContext* context, const char* viewType, int64_t viewId,
                                 const uint8_t* params, size_t paramsSize);

    // The native child of a view; null when no plugin made one.
    struct CreatedView {
        qint64 id = 0;
        QWidget* widget = nullptr;
    };

    PlatformViewHost(channels::BinaryMessenger& messenger, QvModuleHostContext* context,
                     CreateView createView)
        : m_messenger(messenger)
        , m_context(context)
        , m_createView(createView) {}
    virtual ~PlatformViewHost() = default;

    channels::BinaryMessenger& messenger() const { return m_messenger; }
    // params go to the view's plugin in the codec's bytes; whoever places the widget owns it.
    virtual CreatedView createView(const QString& viewType, const QCborValue& params);

private:
    channels::BinaryMessenger& m_messenger;
    QvModuleHostContext* m_context;
    CreateView m_createView;
    qint64 m_nextId = 1;
};

} // namespace quorvantis::framework
