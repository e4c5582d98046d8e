/*
 * Adapts the proofs' folder chooser to a shared workspace. Encrypted directories are joined with
 * their decrypted metadata into the chooser's own folder type, the chooser returns an answer, and
 * applyAnswer turns that answer into a move and a message. Opening and applying are separate
 * steps, so the caller passes the answer from one to the other along with the folder the proof was
 * in.
 */
#include "workspaces/screens/workspace_move_dialog.h"

#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "tasks/mounted_guard.h"
#include "workspaces/workspace_notifier.h"

#include <QPointer>
#include <QWidget>

namespace quorvantis::workspaces {

namespace {

const QColor kMovedGreen{0x55, 0x7A, 0x61};
const QColor kFailedRed{0xC5, 0x39, 0x29};

} // namespace

// Keeps one entry per directory, in order, even without metadata, so an undecrypted folder can
// still be chosen. With directories A and B and metadata only for A, the result is A under its own
// name and B under the placeholder.
std::vector<notarisation::LocalDirectory>
WorkspaceMoveDialog::folders(const framework::Localisation& localisation,
                             const std::vector<WorkspaceDirectoryModel>& directories,
                             const QHash<QString, WorkspaceDirectoryMetadata>& metadata) {
    std::vector<notarisation::LocalDirectory> list;
    list.reserve(directories.size());
    for (const WorkspaceDirectoryModel& directory : directories) {
        notarisation::LocalDirectory folder;
        folder.id = directory.id;
        folder.parentId = directory.parentId;
        folder.timestamp = directory.updatedAt;
        const auto decrypted = metadata.constFind(directory.id);
        if (decrypted != metadata.constEnd()) {
            folder.name = decrypted->name;
            folder.colorHex = decrypted->colorHex;
        } else {
            folder.name = localisation.tr("ui.workspace_vault_screen.dossier_chiffre_2");
        }
        list.push_back(std::move(folder));
    }
    return list;
}

QCoro::Task<std::optional<proofs::MoveToFolderAnswer>>
WorkspaceMoveDialog::open(QWidget& host, const framework::Localisation& localisation,
                          const std::vector<WorkspaceDirectoryModel>& directories,
                          const QHash<QString, WorkspaceDirectoryMetadata>& metadata,
                          std::optional<QString> currentFolderId) {
    // The folder list is a snapshot made at this call; later changes to the workspace do not reach
    // it.
    return proofs::MoveToFolderDialog::open(host, localisation, folders(localisation, directories, metadata),
                                            std::move(currentFolderId), kTexts);
}

// A coroutine that resumes after the move. The notifier and the catalogue are references and must
// outlive it, while the host may vanish meanwhile and is checked for.
QCoro::Task<> WorkspaceMoveDialog::applyAnswer(std::optional<proofs::MoveToFolderAnswer> answer,
                                               QString proofId, std::optional<QString> currentFolderId,
                                               WorkspaceNotifier& notifier, QWidget& host,
                                               const framework::Localisation& localisation) {
    // An answer holds optional folder ids, where an empty one is the root. Comparing the optionals
    // therefore also catches a move from root to root, and anything but exactly one id ends here
    // without a move.
    if (!answer || answer->size() != 1 || answer->front() == currentFolderId) {
        co_return;
    }
    const std::optional<QString> target = answer->front();
    // Both watchers are set up before the wait, while the host is surely alive; after it, the
    // reference alone could not tell whether the widget still exists.
    const framework::MountedGuard guard(&host);
    const QPointer<QWidget> shown(&host);
    // The folder's name as the list knew it when the move was asked for.
    QString targetName = localisation.tr("ui.workspace_vault_screen.la_racine");
    if (target) {
        // The name is copied out now, since the state may have been replaced by the time the move
        // ends.
        const WorkspaceState* state = notifier.state().valueOrNull();
        const auto folder = state != nullptr ? state->directoryMetadata.constFind(*target)
                                             : QHash<QString, WorkspaceDirectoryMetadata>::const_iterator();
        // The null test comes first, so the default iterator made for a missing state is not
        // compared. Without a state or a decrypted name, the message falls back to a fixed word.
        targetName = state != nullptr && folder != state->directoryMetadata.constEnd()
                         ? folder->name
                         : QStringLiteral("Dossier");
    }
    const bool moved = co_await notifier.moveWorkspaceProof(std::move(proofId), target);
    // The move itself stands even when the host has gone; only its message is dropped.
    if (shown.isNull() || !guard.mounted()) {
        co_return;
    }
    framework::SnackBar::Options options;
    options.background = moved ? kMovedGreen : kFailedRed;
    framework::SnackBar::showOn(*shown,
                                moved ? localisation.tr("ui.workspace_vault_screen.preuve_deplacee_vers",
                                                        {{QStringLiteral("targetName"), targetName}})
                                      : localisation.tr("ui.workspace_vault_screen.deplacement_impossible"),
                                options);
}

} // namespace quorvantis::workspaces
