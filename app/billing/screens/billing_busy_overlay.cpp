/*
 * Blocks the page during a request by lying over its parent and swallowing input. setBusy sizes
 * the layer, raises it and gives it the focus, and an event filter on the parent keeps it in step
 * with later resizes.
 */
#include "billing/screens/billing_busy_overlay.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/text_label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::billing {

using framework::Palette;

BillingBusyOverlay::BillingBusyOverlay(const framework::Localisation& texts, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("billingBusyOverlay"));
    // Mouse events without a handler here, such as moves, do not climb to the parent either.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    auto* indicator = new framework::CircularProgressIndicator(44);
    indicator->setObjectName(QStringLiteral("billingBusyIndicator"));
    indicator->setColor(Palette::gold);
    auto* text = framework::textLabel(
        QStringLiteral("billingBusyText"), texts.tr("ui.billing_screen.creation_de_la_session_stripe"),
        framework::TextStyles::bold(framework::TextStyles::body()), Palette::white);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(indicator, 0, Qt::AlignHCenter);
    layout->addSpacing(18);
    layout->addWidget(text);
    layout->addStretch(1);
    // The parent is used at once, so it must not be null.
    parent->installEventFilter(this);
    hide();
}

void BillingBusyOverlay::setBusy(bool busy) {
    if (!busy) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    // Siblings created after the overlay would otherwise lie above it.
    raise();
    show();
    // Keys go to the focused widget: without this a control beneath could still be worked from the
    // keyboard.
    setFocus(Qt::OtherFocusReason);
}

bool BillingBusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The filter only watches; the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void BillingBusyOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::busyOverlay);
}

// Every click, wheel turn and key ends here while the request runs.
void BillingBusyOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void BillingBusyOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void BillingBusyOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void BillingBusyOverlay::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void BillingBusyOverlay::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

// True tells Qt that the focus move is dealt with, so Tab and Shift+Tab cannot carry the focus to
// a control beneath.
bool BillingBusyOverlay::focusNextPrevChild(bool) {
    return true;
}

} // namespace quorvantis::billing

#include "moc_billing_busy_overlay.cpp"
