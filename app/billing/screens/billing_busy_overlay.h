#pragma once

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// The layer over the whole billing page while a checkout or a cancellation is being asked for: black at
// 54 % with a gold indicator and its text; it takes every click and key, so nothing beneath it acts.
class BillingBusyOverlay : public QWidget {
    Q_OBJECT

public:
    explicit BillingBusyOverlay(const framework::Localisation& texts, QWidget* parent);

    // Shown over the parent's whole area with the keyboard, or hidden.
    void setBusy(bool busy);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

} // namespace quorvantis::billing
