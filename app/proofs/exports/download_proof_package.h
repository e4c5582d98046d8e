#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::proofs {

class NotarisationBundleDetail;

// "Quorvantis_" + the title with everything but ASCII letters, digits, "_", white space and "-" removed
// and each run of white space made one "_", + "_" + the first 8 characters of the fingerprint + ".zip".
QString packageFileName(const notarisation::NotarisationRecord& record);

// The package's manifest in its fixed key order, absent values as null.
nlohmann::ordered_json proofPackageManifest(const notarisation::NotarisationRecord& record,
                                            const QDateTime& now, const QString& note);

// The package button's action: the encrypted archive (cache, else cloud vault or ledger gateway), checked
// against the fingerprint, the package ZIP and the save dialog; green on save, red on failure, nothing
// on cancel.
QCoro::Task<> downloadProofPackage(NotarisationBundleDetail& detail);

} // namespace quorvantis::proofs
