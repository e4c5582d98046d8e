#pragma once

#include "navigation/bottom_sheet.h"

#include <QCoroTask>
#include <QVariant>

namespace quorvantis::proofs {

// Shows content as a dialog in the middle of host, as high as it asks for, and gives what the sheet
// closes with (nothing after a tap outside when dismissible). The content closes it through
// closeSheetOf.
QCoro::Task<QVariant> showCentredSheet(QWidget& host, QWidget* content, int maxWidth, bool dismissible,
                                       const QString& panelColor);
// Closes the sheet that holds content with result; nothing outside a sheet.
void closeSheetOf(QWidget& content, const QVariant& result);

} // namespace quorvantis::proofs
