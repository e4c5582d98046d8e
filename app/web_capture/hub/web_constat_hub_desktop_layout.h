#pragma once

#include "state/widget_ref.h"
#include "web_capture/models/web_constat.h"

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// The hub on a wide window: the header (back link, title, norm badge, new-capture button) over the empty
// state or the list of stored captures, newest first. The list follows localWebConstatsProvider and is
// read again after every screen the hub opens is closed.
class WebConstatHubDesktopLayout : public QWidget {
    Q_OBJECT

public:
    explicit WebConstatHubDesktopLayout(framework::state::ProviderContainer& container,
                                        QWidget* parent = nullptr);

    // Opens page over the hub and reloads the list once it is closed.
    QCoro::Task<> openAndReload(QWidget* page, QString routeName);

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    void showConstats(const std::vector<WebConstat>& constats);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_cards = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::web_capture
