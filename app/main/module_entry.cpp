// The module's entry point: the engine calls it once, with the host's channels and root-view slot.
#include "quorvantis/engine.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

extern "C" QV_ENGINE_EXPORT int quorvantis_module_main(const QvModuleHost* host) {
    if (host == nullptr || host->attach_root_view == nullptr) {
        return 1;
    }
    auto* root = new QWidget();
    root->setObjectName("appRoot");
    auto* layout = new QVBoxLayout(root);
    auto* title = new QLabel();
    title->setObjectName("productName");
    title->setTextFormat(Qt::PlainText);
    title->setText(QStringLiteral("Quorvantis"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    host->attach_root_view(host->context, root);
    return 0;
}
