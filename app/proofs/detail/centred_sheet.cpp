#include "proofs/detail/centred_sheet.h"

#include <QCoroSignal>
#include <algorithm>

namespace quorvantis::proofs {

QCoro::Task<QVariant> showCentredSheet(QWidget& host, QWidget* content, int maxWidth, bool dismissible,
                                       const QString& panelColor) {
    framework::BottomSheet::Options options;
    options.placement = framework::BottomSheet::Placement::centred;
    options.maxWidth = maxWidth;
    options.dismissOnBackdrop = dismissible;
    options.panelColor = panelColor;
    // The panel's layout adds its margins around the content.
    content->setMaximumWidth(maxWidth);
    const int wanted = content->heightForWidth(maxWidth) > 0 ? content->heightForWidth(maxWidth)
                                                             : content->sizeHint().height();
    options.heightFactor = std::min(0.92, double(wanted + 24) / std::max(1, host.height()));
    auto* sheet = new framework::BottomSheet(host, content, options);
    co_return co_await qCoro(sheet, &framework::BottomSheet::closed);
}

} // namespace quorvantis::proofs
