#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::identity {
class IdentityService;
class PqcService;
} // namespace quorvantis::identity

namespace quorvantis::shell {
class SecureBoxStore;
}

namespace quorvantis::proofs {

// Builds the signed ".pcapc" bytes of one anchored proof with the identity of the stored recovery phrase,
// optionally with the capture telemetry read from the proof's cached archive. Holds no state.
class PcapExportService {
public:
    struct Parts {
        std::shared_ptr<identity::PqcService> pqc{};
        std::shared_ptr<identity::IdentityService> identity{};
        std::shared_ptr<shell::SecureBoxStore> store{};
        // Where "vault_" + fingerprint + ".bin" archives are cached.
        QString documentsFolder{};
        std::function<std::optional<QString>()> signedInUid{};
        std::function<QDateTime()> clock{};
    };

    explicit PcapExportService(Parts parts);

    // Fails with "Identité souveraine absente.", "Télémétrie de capture introuvable dans l'archive.", the
    // capsule's own checks and the encoder's errors.
    QCoro::Task<QByteArray> buildCapsuleBytes(notarisation::NotarisationRecord record,
                                              bool includeTelemetry) const;
    // The telemetry envelope of the cached archive; none without the cache file or a stored password. A
    // failed decryption reaches the caller.
    QCoro::Task<std::optional<QByteArray>>
    readCaptureTelemetry(notarisation::NotarisationRecord record) const;
    // The base64-decoded "hardwareSeal"."envelopeB64" of the plain ZIP's "metadata.json"; none for
    // anything else, never a failure.
    static std::optional<QByteArray> telemetryFromArchive(const QByteArray& zip);
    // UTC, ISO 8601 with milliseconds (and microseconds when not zero, which this clock never has) and "Z".
    static QString createdText(const QDateTime& time);

private:
    std::optional<QString> storedPassword(const QString& fileHash) const;

    Parts m_parts;
};

} // namespace quorvantis::proofs
