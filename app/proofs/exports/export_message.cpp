/*
 * Shows the closing snack bar of an export on the given host; the success flag alone picks both
 * duration and background, while the text stays white.
 */
#include "proofs/exports/export_message.h"

#include "navigation/snack_bar.h"
#include "theme/palette.h"

namespace quorvantis::proofs {

void showExportMessage(QWidget& host, const QString& text, bool success) {
    framework::SnackBar::showOn(host, text,
                                {std::chrono::milliseconds(success ? 5000 : 4000),
                                 success ? framework::Palette::successGreen : framework::Palette::draftRed,
                                 framework::Palette::white});
}

} // namespace quorvantis::proofs
