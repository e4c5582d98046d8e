#pragma once

#include "localisation/localisation.h"
#include "notarisation/models/notarisation_record.h"
#include "proofs/exports/certificate_progress.h"
#include "proofs/exports/proof_certificate_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// One certificate run's work, apart from the screen: the archive from the first source that has it (what
// the detail already decrypted, this machine's cache file, then the cloud vault for a proof-only proof or
// the ledger gateway for a full-archive one), its decryption and ZIP, the PDF, the sealed cache file and
// the encrypted copy in the cloud record, each phase told on the run's streams. Without an archive there
// is no certificate: nothing is made up in its place.
class CertificateBuild {
public:
    // What the detail already holds of the archive.
    struct Held {
        std::optional<QByteArray> key;
        // The detail decrypted the archive: its entries need no source.
        bool decrypted = false;
        // The archive's own entries, without the files the detail adds to them.
        QStringList archiveNames;
        QHash<QString, QByteArray> files;
        std::optional<nlohmann::ordered_json> metadata;
    };

    CertificateBuild(std::shared_ptr<const ProofCertificateService> service,
                     const framework::Localisation& localisation, CertificateProgress& progress,
                     notarisation::NotarisationRecord record, QString language, QString password, Held held);

    // Phases 1 to 4. Fails with the translation of "certificat_sans_archive" when no source gives the
    // archive, and with the decryption's error for a wrong password.
    QCoro::Task<> openArchive();
    // Phase 5, over the archive's own entries.
    QCoro::Task<QByteArray> drawPdf();
    // Phase 6: the cache file written, then the cloud copy (whose failure is only logged).
    QCoro::Task<QString> keep(QByteArray pdf);

    const QStringList& archiveNames() const { return m_names; }
    const QHash<QString, QByteArray>& files() const { return m_files; }
    const std::optional<nlohmann::ordered_json>& metadata() const { return m_metadata; }
    const std::optional<QByteArray>& key() const { return m_key; }
    // This run decrypted the archive itself (not the detail before it).
    bool decryptedNow() const { return m_decryptedNow; }

    static QString detailKey(const char* key);

private:
    using Named = std::initializer_list<framework::Localisation::NamedArgument>;

    QString tr(const char* key, Named named = {}) const;
    void log(LogLevel level, const char* key, Named named = {});
    QCoro::Task<> pause(std::chrono::milliseconds duration);
    void startPhase(int phase);

    QCoro::Task<> phaseKey();
    QCoro::Task<std::optional<QByteArray>> phaseArchive();
    std::optional<QByteArray> fromCache();
    QCoro::Task<std::optional<QByteArray>> fromVault();
    QCoro::Task<std::optional<QByteArray>> fromGateway();
    // The archive once its SHA-256 is the fingerprint, written to the cache file; a format error else.
    QByteArray kept(const QByteArray& archive);
    QCoro::Task<QByteArray> phaseDecryption(QByteArray archive);
    QCoro::Task<> phaseZip(QByteArray plain);
    QCoro::Task<> cloudCopy(QByteArray pdf);

    std::shared_ptr<const ProofCertificateService> m_service;
    const framework::Localisation& m_localisation;
    CertificateProgress& m_progress;
    const notarisation::NotarisationRecord m_record;
    const QString m_language;
    const QString m_password;
    const Held m_held;
    std::optional<QByteArray> m_key;
    QStringList m_names;
    QHash<QString, QByteArray> m_files;
    std::optional<nlohmann::ordered_json> m_metadata;
    bool m_decryptedNow = false;
};

} // namespace quorvantis::proofs
