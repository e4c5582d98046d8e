#pragma once

#include <QString>

class QWidget;

namespace quorvantis::proofs {

// The snack bar that ends an export of the proof detail: green for 5 s once a file is saved, red for 4 s
// when it failed.
void showExportMessage(QWidget& host, const QString& text, bool success);

} // namespace quorvantis::proofs
