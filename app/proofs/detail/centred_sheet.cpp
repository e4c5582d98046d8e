#include "proofs/detail/centred_sheet.h"

#include <QCoroSignal>

namespace quorvantis::proofs {

QCoro::Task<QVariant> showCentredSheet(QWidget& host, QWidget* content, int maxWidth, bool dismissible,
                                       const QString& panelColor) {
    framework::BottomSheet::Options options;
    options.placement = framework::BottomSheet::Placement::centred;
    options.maxWidth = maxWidth;
    options.dismissOnBackdrop = dismissible;
    options.panelColor = panelColor;
    // Measured at the panel's own width, inside its layout's margins, so wrapped text is never cut.
    options.fitContent = true;
    content->setMaximumWidth(maxWidth);
    auto* sheet = new framework::BottomSheet(host, content, options);
    co_return co_await qCoro(sheet, &framework::BottomSheet::closed);
}

} // namespace quorvantis::proofs
