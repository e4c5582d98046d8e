#pragma once

#include "notarisation/models/anchoring_type.h"
#include "notarisation/models/notarisation_status.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// The fields copyWith may replace; a field left empty keeps the record's value, so no copy clears one.
struct NotarisationRecordChanges {
    std::optional<QString> title{};
    std::optional<QString> description{};
    std::optional<QString> txid{};
    std::optional<NotarisationStatus> status{};
    std::optional<QString> directoryId{};
    std::optional<QString> tsSignatureB64{};
    std::optional<QString> timestampedAt{};
    std::optional<QString> timestampStatus{};
    std::optional<QString> tsaProvider{};
    std::optional<QString> timestampAddendumTxid{};
    std::optional<QString> assuranceLevel{};
    std::optional<QString> hardwareSecurityLevel{};
};

// One proof of the user: one encrypted archive, its fingerprint, its signature and its anchoring.
struct NotarisationRecord {
    QString id;
    QString title;
    QString description;
    QString fileName;
    qint64 fileSize = 0;
    QString fileHash;
    std::optional<QString> txid;
    NotarisationStatus status = NotarisationStatus::pending;
    qint64 timestamp = 0;
    QString pqcAlgorithm;
    QString publicKey;
    QString signature;
    AnchoringType anchoringType = AnchoringType::proofOnly;
    std::optional<QString> directoryId;
    std::optional<QString> tsSignatureB64;
    std::optional<QString> tsCertificatePdfB64;
    std::optional<QString> timestampedAt;
    std::optional<QString> timestampStatus;
    std::optional<QString> tsaProvider;
    std::optional<QString> timestampAddendumTxid;
    std::optional<QString> assuranceLevel;
    std::optional<QString> hardwareSecurityLevel;
    std::optional<QString> hardwareSealPublicJson;

    // Absent or null keys take their defaults; a value of the wrong kind, or a fileHash that is not a
    // fingerprint, fails with a format error.
    static NotarisationRecord fromMap(const nlohmann::ordered_json& map);
    // All 23 keys in their fixed order; absent optional fields are written as null.
    nlohmann::ordered_json toMap() const;
    QString toJson() const;
    NotarisationRecord copyWith(const NotarisationRecordChanges& changes) const;

    // A draft has no ledger transaction yet, whatever its status says.
    bool isDraft() const;
    bool needsTimestampCatchUp() const;

    bool operator==(const NotarisationRecord&) const = default;
};

} // namespace quorvantis::notarisation
