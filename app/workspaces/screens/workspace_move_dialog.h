#pragma once

#include "notarisation/models/local_directory.h"
#include "proofs/folders/move_to_folder_dialog.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

class WorkspaceNotifier;

// The shared vault's sheet that moves a proof: the proof detail's folder chooser over the workspace's
// folders, with the shared vault's texts.
class WorkspaceMoveDialog {
public:
    static constexpr proofs::MoveToFolderDialog::Texts kTexts{
        "ui.workspace_vault_screen.racine_du_coffre",
        "ui.workspace_vault_screen.deplacer_vers",
        "ui.workspace_vault_screen.rechercher_un_dossier",
        "ui.workspace_vault_screen.aucun_dossier_trouve",
        "ui.workspace_vault_screen.cible_selectionnee",
        "ui.workspace_vault_screen.placer_ici",
        "ui.move_to_folder_dialog.glisser_pour_fermer",
        "ui.move_to_folder_dialog.dossiers",
        "ui.move_to_folder_dialog.fermer",
        "ui.move_to_folder_dialog.effacer_la_recherche",
    };

    // The folders in their given order as the chooser lists them: a folder whose metadata did not
    // decrypt is named "dossier_chiffre_2" in the default colour.
    static std::vector<notarisation::LocalDirectory>
    folders(const framework::Localisation& localisation,
            const std::vector<WorkspaceDirectoryModel>& directories,
            const QHash<QString, WorkspaceDirectoryMetadata>& metadata);

    // The sheet over host with the proof's folder (none is the root) chosen and its ancestors expanded.
    static QCoro::Task<std::optional<proofs::MoveToFolderAnswer>>
    open(QWidget& host, const framework::Localisation& localisation,
         const std::vector<WorkspaceDirectoryModel>& directories,
         const QHash<QString, WorkspaceDirectoryMetadata>& metadata, std::optional<QString> currentFolderId);

    // The tile's handling of the sheet's answer: nothing for none or the proof's own folder; else the
    // move, then over host (while it is shown) the green snack bar naming the target, or the red one.
    static QCoro::Task<> applyAnswer(std::optional<proofs::MoveToFolderAnswer> answer, QString proofId,
                                     std::optional<QString> currentFolderId, WorkspaceNotifier& notifier,
                                     QWidget& host, const framework::Localisation& localisation);
};

} // namespace quorvantis::workspaces
