#include "proofs/detail/show_notarisation_bundle_detail.h"

#include "navigation/bottom_sheet.h"
#include "proofs/detail/notarisation_bundle_detail.h"

#include <QCoroSignal>
#include <algorithm>

namespace quorvantis::proofs {

namespace {

constexpr int kDesktopWidth = 1024;
constexpr int kDialogWidth = 720;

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
    // The panel's own margins come on top of what the detail asks for.
    const int wanted = detail->sizeHint().height() + 24;
    options.heightFactor = std::min(desktop ? 0.94 : 0.96, double(wanted) / std::max(1, host.height()));
    auto* sheet = new framework::BottomSheet(host, detail, options);
    co_await qCoro(sheet, &framework::BottomSheet::closed);
}

} // namespace quorvantis::proofs
