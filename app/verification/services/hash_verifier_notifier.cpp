/*
 * Drives the hash verifier: a picked file is read and hashed on a worker, its digest compared with
 * an expected one, its content decrypted and the result saved. The operations meet only in the
 * state: picking stores the bytes and hash that comparing and decrypting need, and decrypting
 * stores the bytes that saving needs. An operation whose input is missing returns without touching
 * the state. Results that depend on an earlier step are cleared as soon as that step starts again.
 */
#include "verification/services/hash_verifier_notifier.h"

#include "errors/error_text_form.h"
#include "errors/format_error.h"
#include "identity/crypto/cipher_authentication_error.h"
#include "localisation/localisation_provider.h"
#include "notarisation/digest.h"
#include "platform/file_selector_provider.h"
#include "tasks/run_in_worker.h"
#include "verification/services/hashed_file.h"

#include <QFileInfo>

namespace quorvantis::verification {

namespace {

// A tag that does not match is a wrong password, or bytes that read as a legacy archive without being
// one; data that fits no archive format is told apart.
const char* decryptFailureKey(const std::exception& error) {
    // Casting the pointer rather than a reference makes a mismatch give null instead of throwing,
    // so the tests can follow one another.
    if (dynamic_cast<const identity::CipherAuthenticationError*>(&error) != nullptr) {
        return "ui.hash_verifier_provider.mot_de_passe_incorrect_ou";
    }
    if (dynamic_cast<const framework::FormatError*>(&error) != nullptr) {
        return "ui.hash_verifier_provider.archive_format_inattendu";
    }
    return "ui.hash_verifier_provider.dechiffrement_impossible";
}

} // namespace

HashVerifierState HashVerifierNotifier::build() {
    return HashVerifierState::initial();
}

QCoro::Task<> HashVerifierNotifier::pickAndHashFile() {
    // Held until the coroutine ends, because members are used again after each suspension.
    const auto self = retain();
    // The phase changes before the dialog opens, and results tied to the previous file go at once,
    // even if the dialog is then cancelled.
    setState(state().copyWith({.hashPhase = HashPhase::computing,
                               .decryptPhase = DecryptPhase::idle,
                               .clearHashMatches = true,
                               .clearDecryptedBytes = true,
                               .clearSavedPath = true}));
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    try {
        const std::optional<QString> path = co_await ref().read(framework::fileSelectorProvider)->openFile();
        if (!path.has_value()) {
            // Cancelling is no error: only the phase goes back to idle, and this update names no
            // field of the previously loaded file.
            setState(state().copyWith({.hashPhase = HashPhase::idle}));
            co_return;
        }
        // A path that is present but empty differs from a cancelled dialog and is reported as an
        // error.
        if (path->isEmpty()) {
            setState(state().copyWith(
                {.hashPhase = HashPhase::error,
                 .hashError = localisation.tr("ui.hash_verifier_provider.impossible_de_lire_le_chemin")}));
            co_return;
        }
        // The path and the translated failure text are passed as arguments, so the worker's
        // function captures nothing and needs neither the notifier nor the localisation.
        HashedFile file = co_await framework::runInWorker(
            [](QString from, QString failure) { return HashedFile::read(from, failure); }, *path,
            localisation.tr("ui.hash_verifier_provider.lecture_du_fichier_impossible"));
        // Taken before the bytes are moved into the state.
        const qint64 size = file.bytes.size();
        setState(state().copyWith({.hashPhase = HashPhase::done,
                                   .fileName = QFileInfo(*path).fileName(),
                                   .fileSize = size,
                                   .computedHash = std::move(file.hash),
                                   .fileBytes = std::move(file.bytes),
                                   .clearHashMatches = true,
                                   .clearDecryptedBytes = true,
                                   .clearSavedPath = true}));
    } catch (const std::exception& error) {
        // Catches failures of the dialog as well as those of the worker, since both are awaited
        // inside the try block.
        setState(
            state().copyWith({.hashPhase = HashPhase::error, .hashError = framework::errorTextForm(error)}));
    }
}

// A verdict belongs to the text it was computed for, so an edit drops it until compareExpectedHash
// runs again.
void HashVerifierNotifier::setExpectedHash(const QString& text) {
    setState(state().copyWith({.expectedHash = text, .clearHashMatches = true}));
}

void HashVerifierNotifier::compareExpectedHash() {
    const HashVerifierState& current = state();
    if (!current.computedHash.has_value() || current.expectedHash.isEmpty()) {
        return;
    }
    // Pasted digests often carry spaces, a line break or capitals; the comparison ignores all
    // three, at the ends for the white space.
    const QString expected = current.expectedHash.trimmed().toLower();
    if (!notarisation::isFingerprint(expected)) {
        // Text that cannot be a fingerprint gets its own flag and no verdict, so it is not
        // reported as a mismatch.
        setState(current.copyWith({.expectedIsNoFingerprint = true, .clearHashMatches = true}));
        return;
    }
    const bool matches = current.computedHash->toLower() == expected;
    // current refers to the notifier's state, so it is not read again once setState has run.
    setState(current.copyWith({.hashMatches = matches, .expectedIsNoFingerprint = false}));
}

QCoro::Task<> HashVerifierNotifier::decryptWithPassword(QString password) {
    if (!state().fileBytes.has_value() || password.isEmpty()) {
        co_return;
    }
    QStringList passwords(password);
    co_await decrypt(std::move(passwords));
}

QCoro::Task<> HashVerifierNotifier::decryptWithTypedPassword(QString typed) {
    const QString trimmed = typed.trimmed();
    if (!state().fileBytes.has_value() || trimmed.isEmpty()) {
        co_return;
    }
    // For "abc " the candidates are "abc " and then "abc"; for "abc" there is just one, so the
    // same password is not tried twice.
    QStringList passwords(typed);
    if (trimmed != typed) {
        passwords.append(trimmed);
    }
    co_await decrypt(std::move(passwords));
}

// Both callers have checked that fileBytes is set and pass at least one candidate. The code relies
// on this: fileBytes is dereferenced unchecked, and an empty list would leave failure null at the
// end. The list is taken by value so that it lives in the coroutine frame across suspensions.
QCoro::Task<> HashVerifierNotifier::decrypt(QStringList passwords) {
    const auto self = retain();
    setState(state().copyWith(
        {.decryptPhase = DecryptPhase::decrypting, .clearDecryptedBytes = true, .clearSavedPath = true}));
    // A QByteArray copy shares its data, so this is cheap, and it keeps the archive valid if the
    // state is replaced during an await.
    const QByteArray archive = *state().fileBytes;
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    // Points at a string literal, so it stays valid after the caught exception is gone.
    const char* failure = nullptr;
    for (const QString& password : passwords) {
        try {
            QByteArray plain = co_await m_archives.decryptArchive(archive, password);
            setState(
                state().copyWith({.decryptPhase = DecryptPhase::done, .decryptedBytes = std::move(plain)}));
            // The first candidate that works ends the loop, and earlier failures are never shown.
            co_return;
        } catch (const std::exception& error) {
            // The next candidate is tried; the last one's failure is the one shown.
            failure = decryptFailureKey(error);
        }
    }
    setState(
        state().copyWith({.decryptPhase = DecryptPhase::error, .decryptError = localisation.tr(failure)}));
}

QCoro::Task<std::optional<QString>> HashVerifierNotifier::saveDecryptedArchive(QString baseName) {
    if (!state().decryptedBytes.has_value()) {
        co_return std::nullopt;
    }
    // No try block follows, so an exception from the dialog or the write leaves through the
    // returned task and savedPath stays unset.
    const auto self = retain();
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    framework::SaveFileRequest request{
        localisation.tr("ui.hash_verifier_provider.enregistrer_l_archive_dechiffree"),
        suggestedSaveName(baseName),
        {QStringLiteral("zip")},
        *state().decryptedBytes};
    const std::optional<QString> path =
        co_await ref().read(framework::fileSelectorProvider)->saveFile(std::move(request));
    // Cancelling leaves the state as it was, with the decrypted bytes still there for another
    // attempt.
    if (path.has_value()) {
        setState(state().copyWith({.savedPath = *path}));
    }
    co_return path;
}

void HashVerifierNotifier::reset() {
    setState(HashVerifierState::initial());
}

// "a.bin" gives "a_decrypted.zip" and "a.bin.bin" gives "a.bin_decrypted.zip", while "a.BIN" keeps
// its ending and gives "a.BIN_decrypted.zip".
QString HashVerifierNotifier::suggestedSaveName(const QString& baseName) {
    static const QString suffix = QStringLiteral(".bin");
    const QString stem =
        baseName.endsWith(suffix, Qt::CaseSensitive) ? baseName.chopped(suffix.size()) : baseName;
    return stem + QStringLiteral("_decrypted.zip");
}

} // namespace quorvantis::verification
