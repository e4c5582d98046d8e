/*
 * Holds the files of one shared proof as a State that is replaced whole, with a changed signal
 * after each replacement. Loading decrypts the archive and puts its names and contents into that
 * state, and extraction writes out what the last successful load left there, so a load has to come
 * first. Both are coroutines: they work on local copies while they wait, and look again whether
 * the object still exists before they touch it. A load reports its failure in the state, an
 * extraction in a snack bar.
 */
#include "workspaces/widgets/shared_proof_files.h"

#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector.h"
#include "proofs/decrypt/archive_decryption.h"
#include "proofs/decrypt/archive_decryption_failure.h"
#include "proofs/decrypt/safe_extraction.h"
#include "tasks/run_in_worker.h"

#include <QPointer>
#include <QWidget>

namespace quorvantis::workspaces {

namespace {

using Cause = proofs::ArchiveDecryptionFailure::Cause;

const QColor kExtractedGreen{0x55, 0x7A, 0x61};
const QColor kExtractionRed{0xC5, 0x39, 0x29};

std::optional<notarisation::NotarisationRecord> readRecord(const WorkspaceBundleMetadata& metadata) {
    if (!metadata.notarisationMap) {
        return std::nullopt;
    }
    try {
        return notarisation::NotarisationRecord::fromMap(*metadata.notarisationMap);
    } catch (const std::exception&) {
        // Shown as a proof without its record: no anchoring section, and the files cannot be opened.
        return std::nullopt;
    }
}

// The key of a fetch failure of a shared proof; none for the failures whose own text is shown.
const char* sharedFailureKey(const proofs::ArchiveDecryptionFailure& failure) {
    // A signed-out failure without a status code (0) reads as not authenticated, while one with a
    // code, say 401, reads as a server error. A cause that falls to the default gives null, which
    // makes failureText use the failure's own text.
    switch (failure.cause()) {
    case Cause::signedOut:
        return failure.statusCode() == 0 ? "ui.workspace_vault_screen.utilisateur_non_authentifie"
                                         : "ui.workspace_vault_screen.erreur_serveur_vault";
    case Cause::notInVault:
    case Cause::vaultUnavailable:
        return "ui.workspace_vault_screen.erreur_serveur_vault";
    case Cause::vaultReplyMalformed:
        return "ui.workspace_vault_screen.format_de_reponse_inattendu_vault";
    case Cause::fallbackUnavailable:
        return "ui.workspace_vault_screen.fichier_non_disponible_vault_404";
    case Cause::fallbackMalformed:
        return "ui.workspace_vault_screen.le_fichier_est_reference_sur";
    case Cause::ledgerUnavailable:
        return "ui.workspace_vault_screen.impossible_de_telecharger_la_preuve";
    case Cause::ledgerReplyMalformed:
        return "ui.workspace_vault_screen.format_de_reponse_inattendu_arweave";
    case Cause::notAnchored:
        return "ui.workspace_vault_screen.le_fichier_de_preuve_n";
    default:
        return nullptr;
    }
}

void showSnack(QWidget& host, const QString& text, const QColor& background) {
    framework::SnackBar::Options options;
    options.background = background;
    framework::SnackBar::showOn(host, text, options);
}

} // namespace

// The record is read from m_metadata, not from the parameter, which has been moved from by then.
// This relies on the header declaring m_metadata before m_record, since members are initialised in
// declaration order.
SharedProofFiles::SharedProofFiles(WorkspaceBundleMetadata metadata, Parts parts, QObject* parent)
    : QObject(parent)
    , m_metadata(std::move(metadata))
    , m_record(readRecord(m_metadata))
    , m_parts(std::move(parts)) {}

// Callers copy m_state, change the copy and hand it over, so slots of changed see a complete new
// state. The signal goes out even when nothing differs.
void SharedProofFiles::update(State next) {
    m_state = std::move(next);
    emit changed();
}

void SharedProofFiles::setKeyRevealed(bool revealed) {
    State next = m_state;
    next.keyRevealed = revealed;
    update(std::move(next));
}

// Reads m_parts, so it may only be called while the object exists. The status code is passed with
// every mapped key, whichever cause chose it.
QString SharedProofFiles::failureText(const std::exception& error) const {
    const proofs::ArchiveDecryptionFailure failure = proofs::ArchiveDecryptionFailure::of(error);
    if (const char* key = sharedFailureKey(failure)) {
        return m_parts.localisation->tr(
            key, {{QStringLiteral("statusCode"), QString::number(failure.statusCode())}});
    }
    return failure.text(*m_parts.localisation);
}

QCoro::Task<> SharedProofFiles::loadSharedProofFiles() {
    const framework::Localisation& localisation = *m_parts.localisation;
    // Without a password nothing is fetched: the error is set, and neither the load counter nor
    // isLoading is touched.
    if (!m_metadata.filePassword || m_metadata.filePassword->isEmpty()) {
        State next = m_state;
        next.error = localisation.tr("ui.workspace_vault_screen.cle_de_dechiffrement_e2ee_manquante");
        update(std::move(next));
        co_return;
    }
    // The number this load compares after waiting. If a second load starts while load 1 waits,
    // m_loads becomes 2, and load 1 then finds 1 != 2 and leaves the state to the second.
    const int load = ++m_loads;
    State loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    update(std::move(loading));

    // From here to the check after the wait, the coroutine uses its own copies, because the object
    // may be destroyed while it is suspended. The shared pointer also keeps the decryption service
    // alive until its call returns.
    const QPointer<SharedProofFiles> self(this);
    const std::shared_ptr<const proofs::ArchiveDecryption> decryption = m_parts.decryption;
    const std::optional<notarisation::NotarisationRecord> record = m_record;
    const QString password = *m_metadata.filePassword;
    std::optional<proofs::DecryptedArchive> archive;
    QString failure;
    if (!record) {
        failure = localisation.tr("ui.workspace_vault_screen.les_metadonnees_de_notarisation_sont");
    } else {
        try {
            archive = (co_await decryption->decrypt(*record, password)).archive;
        } catch (const std::exception& error) {
            // failureText is a member function, so the text is built only if the object outlived
            // the wait.
            if (!self.isNull()) {
                failure = failureText(error);
            }
        }
    }
    // The null test has to come first, as m_loads is itself a member of the object that may be
    // gone.
    if (self.isNull() || load != m_loads) {
        co_return;
    }
    // Copied after the wait, not before, so that a key revealed or hidden in the meantime is not
    // undone by this update.
    State done = m_state;
    done.isLoading = false;
    if (archive) {
        // The proof's own timestamp files are not in the shared archive.
        for (const QString& added : std::as_const(archive->proofFileNames)) {
            // Removed from both the list and the hash, so that the names shown and the contents to
            // be saved stay in step.
            archive->names.removeOne(added);
            archive->files.remove(added);
        }
        done.fileNames = std::move(archive->names);
        done.files = std::move(archive->files);
    } else {
        // Only the error changes here: files from an earlier successful load remain in the state
        // and can still be extracted.
        done.error = failure;
    }
    update(std::move(done));
}

QCoro::Task<> SharedProofFiles::extractSharedProofFiles(QWidget& host) {
    const framework::Localisation& localisation = *m_parts.localisation;
    if (m_state.files.isEmpty()) {
        showSnack(host, localisation.tr("ui.workspace_vault_screen.aucun_fichier_chiffre_a_extraire"),
                  kExtractionRed);
        co_return;
    }
    // Host and object can each disappear while the folder dialog is open or the files are written,
    // so each has its own guard. The names and contents are copied too, so a load that ends
    // meanwhile does not alter what is written.
    const QPointer<SharedProofFiles> self(this);
    const QPointer<QWidget> shown(&host);
    const QStringList names = m_state.fileNames;
    const QHash<QString, QByteArray> files = m_state.files;
    std::optional<proofs::SafeExtraction::Outcome> outcome;
    QString failure;
    try {
        const std::optional<QString> folder = co_await m_parts.fileSelector->chooseFolder(
            localisation.tr("ui.workspace_vault_screen.choisir_le_dossier_d_extraction"));
        // No folder chosen means the request was dropped, which ends without a message.
        if (!folder) {
            co_return;
        }
        // The worker receives a function and values only, nothing that points back to this object.
        outcome = co_await framework::runInWorker(&proofs::SafeExtraction::extract, *folder, names, files);
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
    }
    if (self.isNull() || shown.isNull()) {
        co_return;
    }
    // A failure can arrive as an exception or inside the outcome; both end in the same text and
    // the same red snack bar.
    if (outcome && outcome->failure) {
        failure = *outcome->failure;
    }
    if (!failure.isEmpty()) {
        showSnack(*shown,
                  localisation.tr("ui.workspace_vault_screen.erreur_d_extraction",
                                  {{QStringLiteral("e"), failure}}),
                  kExtractionRed);
        co_return;
    }
    QString text = localisation.tr("ui.workspace_vault_screen.extraction_reussie_fichier_s_extrait",
                                   {{QStringLiteral("savedCount"), QString::number(outcome->savedCount)}});
    // Refused files do not turn the result into a failure: with savedCount 3 and refusedCount 2,
    // both sentences stand in one green snack bar.
    if (outcome->refusedCount > 0) {
        text += QLatin1Char(' ') +
                localisation.tr("ui.workspace_vault_screen.fichiers_refuses",
                                {{QStringLiteral("refusedCount"), QString::number(outcome->refusedCount)}});
    }
    showSnack(*shown, text, kExtractedGreen);
}

} // namespace quorvantis::workspaces

#include "moc_shared_proof_files.cpp"
