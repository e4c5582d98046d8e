#include "proofs/detail/show_notarisation_bundle_detail.h"

#include "navigation/bottom_sheet.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "theme/palette.h"

#include <QCoroSignal>
#include <algorithm>

namespace quorvantis::proofs {

namespace {

constexpr int kDesktopWidth = 1024;
// The desktop dialog: 680 px wide (from 1024 px of window, more than 40 px from its sides) and at least
// 24 px from the window's top and bottom.
constexpr int kDialogWidth = 680;
constexpr int kDialogVerticalMargin = 24;

} // namespace

QCoro::Task<> showNotarisationBundleDetail(QWidget& host, framework::state::ProviderContainer& container,
                                           notarisation::NotarisationRecord record,
                                           std::vector<notarisation::LocalDirectory> folders,
                                           std::function<void()> onChanged) {
    auto* detail =
        new NotarisationBundleDetail(container, std::move(record), std::move(folders), std::move(onChanged));
    framework::BottomSheet::Options options;
    const bool desktop = host.width() >= kDesktopWidth;
    options.placement =
        desktop ? framework::BottomSheet::Placement::centred : framework::BottomSheet::Placement::bottom;
    options.maxWidth = kDialogWidth;
    options.panelColor = framework::Palette::paper.name();
    // The panel's own margins come on top of what the detail asks for.
    const int wanted = detail->sizeHint().height() + 24;
    const int height = std::max(1, host.height());
    const double highest = desktop ? double(height - 2 * kDialogVerticalMargin) / height : 0.96;
    options.heightFactor = std::min(highest, double(wanted) / height);
    auto* sheet = new framework::BottomSheet(host, detail, options);
    co_await qCoro(sheet, &framework::BottomSheet::closed);
}

} // namespace quorvantis::proofs
