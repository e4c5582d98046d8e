/*
 * Keeps generated certificates encrypted in the documents folder and gives a certificate run its
 * other storage: the box's archive password, the archive cache file and the cloud record.
 * Certificates are sealed under a per-user key held in the secure box, so reading and writing both
 * go through certificateKey. The file's name is authenticated along with its content, so a cache
 * file that was renamed no longer opens. Local files are written through writeWhole, which
 * replaces a file only once its bytes are complete. The box, clock, pauses and folders arrive in
 * Parts, which the provider at the end fills.
 */
#include "proofs/exports/proof_certificate_service.h"

#include "errors/app_exception.h"
#include "folders/app_folders.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "identity/crypto/aes_gcm.h"
#include "identity/services/metadata_crypto_service.h"
#include "identity_providers.h"
#include "notarisation/models/bundle_backup_path.h"
#include "notarisation/services/notarisation_repository.h"
#include "proofs/pdf/pdf_language.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_box_store.h"
#include "shell/store/user_vault_entries.h"
#include "signed_in_uid_reader.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <openssl/rand.h>

namespace quorvantis::proofs {

namespace {

constexpr char kCertificateKeyPrefix[] = "pdf_cache_key";

// QSaveFile writes to a temporary file and commit renames it over the target, so a short or failed
// write leaves an earlier file as it was.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw framework::AppException(QStringLiteral("Écriture impossible : ") + file.errorString());
    }
}

} // namespace

ProofCertificateService::ProofCertificateService(Parts parts)
    : m_parts(std::move(parts)) {}

// For uid "abc" the entry is "pdf_cache_key_abc", without a user the bare "pdf_cache_key"; two
// accounts on one device thus seal under separate keys.
QString ProofCertificateService::certificateKeyName(const std::optional<QString>& uid) {
    return uid ? QString::fromLatin1(kCertificateKeyPrefix) + u'_' + *uid
               : QString::fromLatin1(kCertificateKeyPrefix);
}

// No user, an empty uid, no box, a failed read and an empty entry all end in nullopt, so the
// caller has a single case to handle.
std::optional<QString> ProofCertificateService::storedPassword(const QString& fileHash) const {
    const std::optional<QString> uid = m_parts.signedInUid ? m_parts.signedInUid() : std::nullopt;
    if (!uid || uid->isEmpty() || !m_parts.store) {
        return std::nullopt;
    }
    std::optional<QString> password;
    try {
        password =
            m_parts.store->readBoxString(notarisation::NotarisationRepository::passwordKey(fileHash, uid));
    } catch (const std::exception& error) {
        // The password is asked for instead.
        m_parts.console(QStringLiteral("Error reading the stored password: ") +
                        QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (password && password->isEmpty()) {
        return std::nullopt;
    }
    return password;
}

QString ProofCertificateService::certificateCachePath(const QString& fileHash,
                                                      const QString& language) const {
    // The hash becomes part of a file name, so it is checked before a path is built from it.
    if (!shell::UserVaultEntries::isFingerprint(fileHash)) {
        throw framework::AppException(QStringLiteral("Empreinte invalide : ") + fileHash);
    }
    return QDir(m_parts.documentsFolder).filePath(pdfCacheFileName(fileHash, pdfLanguageOf(language)));
}

// An absent entry gives nullopt, which the writer answers by making a key and the reader by
// failing. A damaged entry throws instead: replacing it would leave the certificates sealed under
// the old key unreadable without a word.
std::optional<QByteArray> ProofCertificateService::certificateKey() const {
    const std::optional<QString> stored =
        m_parts.store->readBoxString(certificateKeyName(m_parts.signedInUid()));
    if (!stored) {
        return std::nullopt;
    }
    const QByteArray key = QByteArray::fromBase64(stored->toLatin1());
    // fromBase64 skips characters outside its alphabet rather than failing, so the decoded length
    // is what reveals a damaged entry.
    if (key.size() != identity::AesGcm::kKeySize) {
        throw framework::AppException(QStringLiteral("Clé du cache de certificats illisible"));
    }
    return key;
}

// The parameters are taken by value because the coroutine can suspend at the box write, when
// references to the caller's temporaries might no longer hold.
QCoro::Task<> ProofCertificateService::writeCertificateCache(QString path, QByteArray pdf) const {
    std::optional<QByteArray> key = certificateKey();
    if (!key) {
        QByteArray fresh(identity::AesGcm::kKeySize, Qt::Uninitialized);
        // The buffer starts uninitialised, so it may serve as a key only after RAND_bytes has
        // returned 1.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), static_cast<int>(fresh.size())) != 1) {
            throw framework::AppException(QStringLiteral("Générateur aléatoire indisponible"));
        }
        // The key is stored before anything is sealed with it: if the box write throws, no file is
        // left behind under a key that was not kept.
        co_await m_parts.store->writeBoxString(certificateKeyName(m_parts.signedInUid()),
                                               QString::fromLatin1(fresh.toBase64()));
        key = fresh;
    }
    // The bare name is bound rather than the full path, so the folder can move, while a file put
    // under another certificate's name fails to open.
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    writeWhole(path, identity::AesGcm::seal(*key, pdf, name));
}

QByteArray ProofCertificateService::readCertificateCache(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw framework::AppException(QStringLiteral("Lecture impossible : ") + file.errorString());
    }
    const QByteArray sealed = file.readAll();
    const std::optional<QByteArray> key = certificateKey();
    // A missing key is a failure here, since a new one could not open a file sealed earlier.
    // Anything shorter than the cipher's overhead cannot be a sealed file and is refused before
    // open.
    if (!key || sealed.size() < identity::AesGcm::kOverhead) {
        throw framework::AppException(QStringLiteral("Certificat en cache illisible"));
    }
    return identity::AesGcm::open(*key, sealed, QFileInfo(path).fileName().toUtf8());
}

// The archive is written as given, without sealing, at the path that the archive source itself
// names.
void ProofCertificateService::writeArchiveCache(const QString& fileHash, const QByteArray& archive) const {
    writeWhole(m_parts.source->cachePath(fileHash), archive);
}

QString ProofCertificateService::writeToDocuments(const QString& fileName, const QByteArray& bytes) const {
    const QString path = QDir(m_parts.documentsFolder).filePath(fileName);
    writeWhole(path, bytes);
    return path;
}

// Merging leaves the record's other fields in place, where a plain set would replace the document.
// The length limit is not applied here, so it is for the caller to hold to it.
QCoro::Task<> ProofCertificateService::writeCloudCopy(QString uid, QString fileHash,
                                                      QString encryptedPdf) const {
    QCborMap fields;
    fields.insert(QStringLiteral("encryptedPdfBackup"), encryptedPdf);
    fields.insert(QStringLiteral("pdfBackupUpdatedAt"), m_parts.clock().toMSecsSinceEpoch());
    co_await m_parts.documents->doc(notarisation::bundleBackupPath(uid, fileHash))
        .set(std::move(fields), framework::documents::SetOptions{true});
}

const framework::state::Provider<QString>
    assetFolderProvider("assetFolderProvider", [](framework::state::Ref&) { return QString(); });

const framework::state::Provider<std::shared_ptr<const ProofCertificateService>>
    proofCertificateServiceProvider("proofCertificateServiceProvider", [](framework::state::Ref& ref) {
        ProofCertificateService::Parts parts;
        parts.source = ref.watch(proofArchiveSourceProvider);
        parts.store = ref.watch(shell::secureBoxStoreProvider);
        parts.metadataCrypto = ref.watch(identity::metadataCryptoProvider);
        parts.documents = ref.watch(framework::documents::firebaseFirestoreProvider);
        parts.signedInUid = auth::signedInUidReader(ref);
        parts.documentsFolder = framework::AppFolders::documents();
        parts.temporaryFolder = QDir::tempPath();
        parts.assetFolder = ref.watch(assetFolderProvider);
        parts.clock = [] {
            return QDateTime::currentDateTime();
        };
        parts.pause = [](std::chrono::milliseconds duration) -> QCoro::Task<> {
            co_await QCoro::sleepFor(duration);
        };
        parts.console = [](const QString& line) {
            shell::DiagnosticLogger::printToStdout(line);
        };
        parts.hostedAuth = ref.read(framework::hostedAuthProvider);
        parts.backendAccess = ref.read(shell::backendAccessProvider);
        // The fields not assigned above keep their defaults: 15 seconds each for gateway and
        // vault, 900000 characters for the cloud copy, and no onRunStarted observer.
        return std::make_shared<const ProofCertificateService>(std::move(parts));
    });

} // namespace quorvantis::proofs
