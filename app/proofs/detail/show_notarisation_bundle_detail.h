#pragma once

#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>
#include <functional>
#include <vector>

class QWidget;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::proofs {

class NotarisationBundleDetail;

// Opens the detail of record over host: from 1024 px of width as a dialog in the middle of the window,
// below as a sheet from the bottom; a tap beside it closes it. Ends when the detail is closed.
QCoro::Task<> showNotarisationBundleDetail(QWidget& host, framework::state::ProviderContainer& container,
                                           notarisation::NotarisationRecord record,
                                           std::vector<notarisation::LocalDirectory> folders,
                                           std::function<void()> onChanged);

} // namespace quorvantis::proofs
