/*
 * Asks the host for one native view during construction and lets it fill this widget; when none
 * comes back, the widget stays empty but still has its id.
 */
#include "platform/platform_view.h"

#include <QVBoxLayout>

namespace quorvantis::framework {

PlatformView::PlatformView(PlatformViewHost& host, const QString& viewType, const QCborValue& params,
                           QWidget* parent)
    : QWidget(parent) {
    const PlatformViewHost::CreatedView created = host.createView(viewType, params);
    m_viewId = created.id;
    m_nativeView = created.widget;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_nativeView != nullptr) {
        // addWidget reparents the native view to this widget, which is how ownership passes here.
        layout->addWidget(m_nativeView);
    }
}

} // namespace quorvantis::framework

#include "moc_platform_view.cpp"
