#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// The proof package ZIP: "archive_chiffree.bin" (the archive unchanged), "jeton_horodatage_eidas.tsr"
// (the decoded timestamp token, only when one is given and not empty) and "manifeste_preuve.json" (the
// manifest as compact JSON in its own key order), each deflated with mode 0644. Throws when the token is
// not valid base64 or the manifest cannot be written as JSON; no bytes are returned then.
QByteArray writeProofPackageZip(const QByteArray& archive, const nlohmann::ordered_json& manifest,
                                const std::optional<QString>& timestampTokenB64);

// writeProofPackageZip on a worker thread, with copies of the inputs.
QCoro::Task<QByteArray> buildProofPackageZip(QByteArray archive, nlohmann::ordered_json manifest,
                                             std::optional<QString> timestampTokenB64);

} // namespace quorvantis::proofs
