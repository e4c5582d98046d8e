#pragma once

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// What everyone but the verified administrator gets: a dark page that says the area is reserved, with
// the way back to the cockpit.
class AdminRestrictedPage : public QWidget {
    Q_OBJECT

public:
    explicit AdminRestrictedPage(const framework::Localisation& localisation, QWidget* parent = nullptr);

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvantis::dashboards
