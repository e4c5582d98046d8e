/*
 * Changes the explorer's folders and stores them. Each change starts from a copy of the list in
 * localFoldersProvider, edits it and hands the whole list to replaceFolders, deletion aside
 * through store. store turns an exception into a red snack bar and false, so its callers get a
 * plain yes or no. Deletion goes its own way, since after the list it also has to save the proofs
 * that were in the folder.
 */
#include "notarisation/hub/hub_folder_actions.h"

#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "notarisation/hub/hub_providers.h"
#include "notarisation/models/local_folder_operations.h"
#include "notarisation/notarisation_providers.h"
#include "state/provider_container.h"
#include "theme/palette.h"

namespace quorvantis::notarisation {

HubFolderActions::HubFolderActions(framework::state::ProviderContainer& container, QWidget& host)
    : m_container(container)
    , m_host(&host) {}

void HubFolderActions::loadDirectories(const QString& logPrefix) const {
    // The value is not needed here; reading it first makes the provider load, so readError can
    // tell how that went.
    m_container.read(localFoldersProvider);
    if (const std::optional<QString>& error = m_container.notifier(localFoldersProvider).readError()) {
        m_container.read(explorerConsoleProvider)(logPrefix + *error);
    }
}

// A reference to the provider's own list; the changes below copy it before they edit.
const std::vector<LocalDirectory>& HubFolderActions::folders() const {
    return m_container.read(localFoldersProvider);
}

void HubFolderActions::showFailure(const std::exception& error) {
    // The host can be gone by the time a write fails; then there is nowhere to show the message.
    if (m_host.isNull()) {
        return;
    }
    const framework::Localisation& localisation = *m_container.read(framework::localisationProvider);
    framework::SnackBar::Options options;
    options.background = framework::Palette::draftRed;
    framework::SnackBar::showOn(*m_host->window(),
                                localisation.tr("ui.notarisation_hub_screen.echec_enregistrement_dossiers",
                                                {{QStringLiteral("e"), framework::errorTextForm(error)}}),
                                options);
}

QCoro::Task<bool> HubFolderActions::store(std::vector<LocalDirectory> folders) {
    LocalFoldersNotifier& notifier = m_container.notifier(localFoldersProvider);
    try {
        co_await notifier.replaceFolders(std::move(folders));
        co_return true;
    } catch (const std::exception& error) {
        showFailure(error);
        co_return false;
    }
}

QCoro::Task<bool> HubFolderActions::createHubFolder(QString name, QString colorHex,
                                                    std::optional<QString> parentId, IdPrecision precision) {
    const ExplorerClock& clock = m_container.read(explorerClockProvider);
    const qint64 micros = clock();
    // With the clock at 1700000000123456 the id is that number, or 1700000000123 in milliseconds.
    const QString id = QString::number(precision == IdPrecision::microseconds ? micros : micros / 1000);
    // The creation time is read apart from the id's.
    const std::optional<LocalDirectory> folder =
        newLocalDirectory(id, name, colorHex, parentId, clock() / 1000);
    // Without a folder nothing is stored and no message is shown.
    if (!folder) {
        co_return false;
    }
    std::vector<LocalDirectory> folders = this->folders();
    folders.push_back(*folder);
    co_return co_await store(std::move(folders));
}

QCoro::Task<bool> HubFolderActions::updateHubFolder(LocalDirectory folder, QString name, QString colorHex) {
    std::vector<LocalDirectory> folders = this->folders();
    // When the renaming reports false, the copy is dropped and nothing is stored.
    if (!renameLocalDirectory(folders, folder.id, name, colorHex)) {
        co_return false;
    }
    co_return co_await store(std::move(folders));
}

QCoro::Task<bool> HubFolderActions::moveHubFolder(LocalDirectory folder,
                                                  std::optional<QString> destinationId) {
    std::vector<LocalDirectory> folders = this->folders();
    moveLocalDirectory(folders, folder.id, destinationId);
    co_return co_await store(std::move(folders));
}

QCoro::Task<HubFolderActions::Deletion>
HubFolderActions::deleteHubFolder(LocalDirectory folder, std::vector<NotarisationRecord> records,
                                  std::function<void(const Deletion&)> onRemoved) {
    framework::state::ProviderContainer& container = m_container;
    std::vector<LocalDirectory> folders = this->folders();
    Deletion deletion;
    // Takes the folder out of the copy and gives the parent, which the next step needs as the
    // proofs' new place.
    deletion.parentId = removeLocalDirectory(folders, folder);
    deletion.movedProofs = proofsMovedOutOf(records, folder.id, deletion.parentId);
    // Called before the writes, so the caller learns of the removal without waiting for them; a
    // later failure shows only in stored. It must hold a function, as it is called unchecked and
    // outside the try.
    onRemoved(deletion);
    try {
        co_await container.notifier(localFoldersProvider).replaceFolders(std::move(folders));
        // The folder list first, then each proof, so no proof names a folder the list still holds.
        const std::shared_ptr<NotarisationRepository> repository =
            container.read(notarisationRepositoryProvider);
        for (const NotarisationRecord& record : deletion.movedProofs) {
            co_await repository->saveNotarisation(record);
        }
        // Reached only once the list and each moved proof are saved; an exception before that
        // leaves it unset and shows the message.
        deletion.stored = true;
    } catch (const std::exception& error) {
        showFailure(error);
    }
    co_return deletion;
}

} // namespace quorvantis::notarisation
