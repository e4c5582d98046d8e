#pragma once

#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quorvantis::workspaces {

// What the hub's two layouts open: the create and join pages, and a workspace's shared vault.
class WorkspaceHubOpening {
public:
    WorkspaceHubOpening(framework::state::ProviderContainer& container, QWidget& page);

    void openCreate() const;
    void openJoin() const;
    // The vault at once; the selection completes behind it.
    void openAtOnce(const QString& workspaceId) const;
    // The vault once the selection has completed, if the page is still shown.
    QCoro::Task<> openAfterSelection(QString workspaceId) const;

private:
    void push(QWidget* page) const;

    framework::state::ProviderContainer& m_container;
    QWidget& m_page;
};

} // namespace quorvantis::workspaces
