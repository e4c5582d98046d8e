#pragma once

#include <QWidget>
#include <functional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// The web capture's notice for windows narrower than 1024 px: an app bar (back, title) and, centred, a
// desktop-only message. Every web-capture page shows it as its narrow child; it watches no state. Its back
// button closes the page, or runs back when the page gives one.
class WebConstatMobileLayout : public QWidget {
    Q_OBJECT

public:
    explicit WebConstatMobileLayout(const framework::Localisation& localisation,
                                    std::function<void()> back = {}, QWidget* parent = nullptr);
};

} // namespace quorvantis::web_capture
