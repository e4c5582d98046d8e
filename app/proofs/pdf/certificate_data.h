#pragma once

#include "notarisation/models/capture_assurance.h"
#include "notarisation/models/notarisation_record.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// The values a proof certificate shows, prepared from the record, the archive and its metadata.
struct CertificateData {
    notarisation::NotarisationRecord record;
    // Archive entries in archive order, without "files/".
    QStringList entryNames;
    QString generationText;
    QString anchoringText;
    QString latitude;
    QString longitude;
    QString altitude;
    QString accuracy;
    bool locationKnown = false;
    bool spoofed = false;
    // The metadata's "photos" list.
    std::optional<nlohmann::ordered_json> photos;
    QStringList signatureParts;
    std::optional<QString> token;
    std::optional<qsizetype> tokenSize;
    std::optional<QString> tokenHash;
    QStringList tokenParts;
    // What the token stamps (lower-case hex), which the legal note prints.
    QString stampedDigest;
    QString timestampDate;
    QString provider;
    bool qualified = false;
    notarisation::CaptureAssurance assurance;
    QString algorithmLabel;
    QString archiveName;
};

} // namespace quorvantis::proofs
