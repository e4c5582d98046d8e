#pragma once

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// The web capture's notice for windows narrower than 1024 px: an app bar (back, title) and, centred, a
// desktop-only message. Every web-capture page shows it as its narrow child; it watches no state.
class WebConstatMobileLayout : public QWidget {
    Q_OBJECT

public:
    explicit WebConstatMobileLayout(const framework::Localisation& localisation, QWidget* parent = nullptr);
};

} // namespace quorvantis::web_capture
