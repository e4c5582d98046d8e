#pragma once

#include "localisation/localisation.h"
#include "notarisation/models/notarisation_record.h"

#include <QString>

namespace quorvantis::proofs {

// What is left of a draft's 48 hours at nowMs (milliseconds since the epoch): the expired text once
// nothing is left, else the whole hours and minutes remaining.
QString detailDraftCountdown(const framework::Localisation& localisation,
                             const notarisation::NotarisationRecord& record, qint64 nowMs);

} // namespace quorvantis::proofs
