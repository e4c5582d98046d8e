#pragma once

#include "notarisation/models/anchoring_type.h"

#include <QString>
#include <QStringList>

namespace quorvantis::notarisation {

// What the new-notarisation screen holds and both its layouts show, handed to them at every redraw.
struct NewNotarisationViewState {
    // The picked files' paths, in picking order, no path twice.
    QStringList pickedFiles;
    AnchoringType anchoringType = AnchoringType::proofOnly;
    bool isProcessing = false;
    // The run made its proof or draft: the console is gone, the page stays inert until it closes.
    bool succeeded = false;
    // The translated label of the running step.
    QString currentStep;
    double progress = 0.0;
};

} // namespace quorvantis::notarisation
