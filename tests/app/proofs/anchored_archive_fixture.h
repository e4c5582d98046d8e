#pragma once

#include "identity/pqc/pqc_service.h"
#include "identity/services/archive_service.h"
#include "notarisation/digest.h"
#include "notarisation_backend_fixture.h"
#include "proofs/source/proof_archive_source.h"

#include <QFile>
#include <memory>

namespace quorvantis::testing {

// The password of reportArchive, with the spaces and quotes a user may type.
inline constexpr char kReportPassword[] = "  mot de passe « exact » ";

// One of the decrypted-archive fixtures written by tests/data/proofs/decrypt/make_archive_zips.py.
inline QByteArray archiveZipFixture(const char* name) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/decrypt/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// report.zip encrypted once for the whole run (Argon2id at the writer's parameters).
inline const QByteArray& reportArchive() {
    static const QByteArray bytes =
        runTask(identity::ArchiveService::encryptArchiveV2(QString::fromUtf8(kReportPassword),
                                                           archiveZipFixture("report.zip")),
                120000)
            .bytes;
    return bytes;
}

// Archives anchored at the stand-in the way the new-notarisation screen leaves them: cached on this
// machine, signed with the phrase's key pair, in the cloud vault (proof only) or in the ledger
// transaction (full archive). Over any fixture built on NotarisationBackendFixture.
template <typename Base> class WithAnchoredArchives : public Base {
protected:
    using Base::documentsFolder;
    using Base::kPhrase;
    using Base::now;
    using Base::origin;
    using Base::repository;

    static constexpr int kAnchorMs = 120000;

    QString gatewayOrigin() const { return origin + QStringLiteral("/ledger"); }
    std::shared_ptr<const proofs::ProofArchiveSource> makeSource() const {
        return std::make_shared<const proofs::ProofArchiveSource>(
            proofs::ProofArchiveSource::Parts{documentsFolder.path(), origin, gatewayOrigin()});
    }
    QString cachePath(const QString& fileHash) const {
        return documentsFolder.filePath(QStringLiteral("vault_") + fileHash + QStringLiteral(".bin"));
    }

    // The draft of archive, its cache file written, as a failed anchoring leaves it.
    notarisation::NotarisationRecord draftOf(const QByteArray& archive, notarisation::AnchoringType type) {
        static const identity::PqcKeyPair keyPair =
            runTask(identity::PqcService().derivePqcKeyPair(QString::fromLatin1(kPhrase)), kAnchorMs);
        notarisation::NotarisationRecord draft;
        draft.fileHash = draft.id = notarisation::digestToHex(notarisation::sha256(archive));
        draft.title = QStringLiteral("Rapport annuel");
        draft.fileName = QStringLiteral("rapport.pdf");
        draft.fileSize = archive.size();
        draft.status = notarisation::NotarisationStatus::pending;
        draft.timestamp = now;
        draft.pqcAlgorithm = keyPair.algorithm;
        draft.publicKey = keyPair.publicKey;
        draft.signature =
            identity::PqcService().signWithKeyPair(keyPair, QByteArray::fromHex(draft.fileHash.toLatin1()));
        draft.anchoringType = type;
        QFile file(cachePath(draft.fileHash));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive);
        return draft;
    }
    // Anchored and saved; its cache file stays.
    notarisation::NotarisationRecord anchor(const QByteArray& archive, notarisation::AnchoringType type) {
        this->expectBackups(1);
        return runTask(repository->anchorDraft(draftOf(archive, type)), kAnchorMs);
    }
    void removeCache(const QString& fileHash) { QFile::remove(cachePath(fileHash)); }
};

using AnchoredArchiveFixture = WithAnchoredArchives<NotarisationBackendFixture>;

} // namespace quorvantis::testing
