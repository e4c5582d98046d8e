#pragma once

#include "notarisation/models/notarisation_record.h"
#include "proofs/pdf/certificate_data.h"
#include "proofs/pdf/pdf_context.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// Reports the photo index (from 1) of count that is being embedded.
using PhotoEmbedded = std::function<void(int index, int count)>;
// Reports a photo that cannot be embedded; no index for the single image of an archive without photos.
using PhotoFailed = std::function<void(std::optional<int> index, const QString& error)>;

// The values the certificate shows. A "photos" member that is not a list, a photo that is not an object
// or a "location" that is neither an object nor null fails with a format error.
CertificateData prepareCertificateData(const QStringList& fileNames, const QDateTime& generationTime,
                                       const PdfContext& context,
                                       const std::optional<nlohmann::ordered_json>& metadata,
                                       const notarisation::NotarisationRecord& record);

// The proof certificate: the flowing pages in the context's language, then one page per photo of the
// metadata (or the archive's first image when it lists none). files holds the decrypted entries by the
// names of fileNames, whose order decides which entry a photo takes. A photo that fails is reported and
// left out; a metadata of the wrong shape and a failing layout end the build.
QCoro::Task<QByteArray> buildProofCertificatePdf(QStringList fileNames, QHash<QString, QByteArray> files,
                                                 QDateTime generationTime, PdfContext context,
                                                 std::optional<nlohmann::ordered_json> metadata,
                                                 PhotoEmbedded onPhotoEmbedded, PhotoFailed onPhotoFailed,
                                                 notarisation::NotarisationRecord record);

} // namespace quorvantis::proofs
