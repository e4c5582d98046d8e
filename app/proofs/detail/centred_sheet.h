#pragma once

#include "navigation/bottom_sheet.h"

#include <QCoroTask>
#include <QVariant>

namespace quorvantis::proofs {

// Shows content as a dialog in the middle of host, as high as it asks for, and gives what the sheet
// closes with (nothing after a tap outside when dismissible). The content closes it through
// BottomSheet::closeEnclosing.
QCoro::Task<QVariant> showCentredSheet(QWidget& host, QWidget* content, int maxWidth, bool dismissible,
                                       const QString& panelColor);

} // namespace quorvantis::proofs
