#pragma once

#include "platform/platform_view_host.h"

#include <QCborValue>
#include <QPointer>
#include <QWidget>

namespace quorvantis::framework {

// A plugin's native view inside the module's widgets: asks the host for a view of the type with a fresh
// id and the params, and fills itself with the child it gets, which it owns from then on.
class PlatformView : public QWidget {
    Q_OBJECT
public:
    PlatformView(PlatformViewHost& host, const QString& viewType, const QCborValue& params,
                 QWidget* parent = nullptr);

    qint64 viewId() const { return m_viewId; }
    // Null when no plugin made the view.
    QWidget* nativeView() const { return m_nativeView; }

private:
    qint64 m_viewId;
    QPointer<QWidget> m_nativeView;
};

} // namespace quorvantis::framework
