/*
 * Opens content in a centred BottomSheet and suspends the caller until the sheet's closed signal
 * delivers the result. The sheet takes its height as a fraction of the host, so that is worked out
 * first.
 */
#include "billing/screens/billing_dialog_sheet.h"

#include "navigation/bottom_sheet.h"
#include "theme/palette.h"

#include <QCoroSignal>
#include <QLayout>
#include <algorithm>

namespace quorvantis::billing {

QCoro::Task<QVariant> showBillingDialog(QWidget& host, QWidget* content, int width, int cornerRadius) {
    framework::BottomSheet::Options options;
    options.placement = framework::BottomSheet::Placement::centred;
    options.maxWidth = width;
    options.panelColor = framework::Palette::paper.name();
    // The panel is as wide as the host leaves it, its layout's margins around the content.
    constexpr int kHostMargin = 24;
    constexpr int kPanelMargins = 24;
    // For a width of 480 in a host 800 wide: min(480, 752) - 24 = 456.
    const int contentWidth = std::min(width, host.width() - 2 * kHostMargin) - kPanelMargins;
    // Wrapped text grows taller as it gets narrower, so such a layout is measured at the real
    // width.
    const int wanted = content->layout() != nullptr && content->layout()->hasHeightForWidth()
                           ? content->layout()->totalHeightForWidth(contentWidth)
                           : content->sizeHint().height();
    // A wanted height of 376 in a host 800 high gives 400 / 800 = 0.5. The floor of 1 avoids
    // dividing by zero.
    options.heightFactor = std::min(0.95, double(wanted + kPanelMargins) / std::max(1, host.height()));
    auto* sheet = new framework::BottomSheet(host, content, options);
    sheet->panel()->setStyleSheet(QStringLiteral("#bottomSheetPanel { background: %1; border-radius: %2px; }")
                                      .arg(options.panelColor)
                                      .arg(cornerRadius));
    content->setFocus(Qt::PopupFocusReason);
    co_return co_await qCoro(sheet, &framework::BottomSheet::closed);
}

} // namespace quorvantis::billing
