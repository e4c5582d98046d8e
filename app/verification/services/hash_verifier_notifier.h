#pragma once

#include "identity/services/archive_service.h"
#include "state/notifier.h"
#include "verification/models/hash_verifier_state.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

namespace quorvantis::verification {

// The hash verifier's operations over its state. None throws except saveDecryptedArchive, whose save
// dialog failures reach the caller; every other failure ends in the state. No guard against overlapping
// calls: the screen disables a control while its operation runs.
class HashVerifierNotifier : public framework::state::Notifier<HashVerifierState> {
public:
    // One file from the open dialog, read and fingerprinted on a worker.
    QCoro::Task<> pickAndHashFile();
    void setExpectedHash(const QString& text);
    void compareExpectedHash();
    // The password exactly as given; nothing without a file or with an empty password.
    QCoro::Task<> decryptWithPassword(QString password);
    // What the screens call with the field's text: nothing for a blank field; else the text as typed
    // and, when that fails and trimming changes it, the trimmed text, within one decryption. Archives
    // are made with the typed password, web captures with the trimmed one.
    QCoro::Task<> decryptWithTypedPassword(QString typed);
    // The save dialog's path, none when cancelled or without a decrypted archive.
    QCoro::Task<std::optional<QString>> saveDecryptedArchive(QString baseName);
    void reset();

    // baseName without one trailing ".bin" (exactly, lower case), then "_decrypted.zip".
    static QString suggestedSaveName(const QString& baseName);

protected:
    HashVerifierState build() override;

private:
    QCoro::Task<> decrypt(QStringList passwords);

    identity::ArchiveService m_archives;
};

} // namespace quorvantis::verification
