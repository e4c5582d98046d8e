#pragma once

#include "web_capture/models/web_constat_audit_report.h"
#include "web_capture/models/web_constat_capture.h"
#include "web_capture/models/web_constat_status.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace quorvantis::web_capture {

// The fields a re-anchoring replaces; a field left empty keeps the record's value.
struct WebConstatLedgerChanges {
    WebConstatStatus status = WebConstatStatus::anchored;
    std::optional<QString> txid{};
    std::optional<QString> tsSignatureB64{};
    std::optional<QString> timestampedAt{};
    std::optional<QString> tsaProvider{};
    std::optional<QString> timestampStatus{};
};

// One web capture: its audit, its pages and the fingerprint, signature and anchoring of its archive.
struct WebConstat {
    QString id;
    QString title;
    QDateTime timestamp;
    WebConstatStatus status = WebConstatStatus::draft;
    WebConstatAuditReport auditReport;
    std::vector<WebConstatCapture> captures;
    QString fileHash;
    std::optional<QString> txid;
    QString signature;
    QString publicKey;
    std::optional<QString> pqcAlgorithm;
    std::optional<QString> anchorError;
    std::optional<QString> tsSignatureB64;
    std::optional<QString> timestampedAt;
    std::optional<QString> tsaProvider;
    std::optional<QString> timestampStatus;
    // The signed-in user who made the capture; none for entries written before captures had owners.
    std::optional<QString> ownerUid;

    // The local list entry; fails with a format error on any shape the list never holds.
    static WebConstat fromMap(const nlohmann::ordered_json& map);
    // The local list entry: "txid" always (null for a draft), the optional keys only with a value,
    // "ownerUid" last.
    nlohmann::ordered_json toMap() const;

    // A draft is waiting for its ledger transaction: no txid, or an empty one.
    bool isDraft() const;
    QDateTime expiresAt() const;
    bool isExpiredDraft(const QDateTime& now) const;

    // What the timestamp token stamps: SHA-256 of the compact JSON of the fingerprint, the algorithm (empty
    // when none), the public key and the signature, in lower-case hex.
    QString stampedDigestHex() const;

    // The record anchored under a new transaction; every other field is kept.
    WebConstat withLedger(const WebConstatLedgerChanges& changes) const;

    bool operator==(const WebConstat&) const = default;
};

// The "constat.json" object of a capture's archive, keys in the archive's order.
nlohmann::ordered_json buildConstatJson(const QString& title, const QDateTime& timestamp,
                                        const WebConstatAuditReport& auditReport,
                                        const std::vector<WebConstatCapture>& captures);
// Compact UTF-8 JSON, as every web-capture file is written.
QByteArray compactJsonBytes(const nlohmann::ordered_json& json);

} // namespace quorvantis::web_capture
