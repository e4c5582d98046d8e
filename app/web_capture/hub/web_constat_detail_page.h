#pragma once

#include "web_capture/models/web_constat.h"

#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::web_capture {

class WebConstatDetailScreen;

// The detail route of one capture: the desktop-only notice on a window narrower than 1024 px, else
// WebConstatDetailScreen. Returns no value.
class WebConstatDetailPage : public QWidget {
    Q_OBJECT

public:
    WebConstatDetailPage(framework::state::ProviderContainer& container, WebConstat constat,
                         QWidget* parent = nullptr);

    WebConstatDetailScreen* screen() const { return m_screen; }

private:
    WebConstatDetailScreen* m_screen;
};

} // namespace quorvantis::web_capture
