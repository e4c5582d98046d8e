#pragma once

#include <QCoroTask>

namespace quorvantis::proofs {

class NotarisationBundleDetail;

// Writes the detail's timestamp token to its token file and offers it to the share sheet as
// "application/timestamp-reply"; a failure shows "erreur_export_tsr" while the detail is shown.
QCoro::Task<> exportTsrToken(NotarisationBundleDetail& detail);

} // namespace quorvantis::proofs
