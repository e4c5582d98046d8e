/*
 * Runs the vault's folder dialogs as coroutines, from the question to the message that reports the
 * outcome. The options menu leads on to the configure dialog or to the deletion, while creating is
 * an entry of its own. Creating and configuring share one name dialog and differ in the Store
 * handler that it runs on confirm; the handlers and the deletion go through the workspace
 * notifier. The vault or a dialog can disappear during an await, so the flows check both again
 * before they touch a widget.
 */
#include "workspaces/screens/workspace_folder_dialogs.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/hub/delete_folder_dialog.h"
#include "notarisation/hub/folder_menu_dialog.h"
#include "notarisation/hub/folder_name_dialog.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "workspaces/screens/workspace_snack_bar.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_providers.h"

#include <functional>
#include <memory>

namespace quorvantis::workspaces {

using notarisation::FolderNameDialog;

namespace {

constexpr int kNameDialogWidth = 440;

// The entries are localisation keys, not shown text, and fill the struct by position, so their
// order matters.
constexpr notarisation::FolderMenuTexts kOptionsTexts{
    "ui.workspace_vault_screen.options_du_dossier",
    "ui.workspace_vault_screen.renommer_le_dossier",
    "ui.workspace_vault_screen.supprimer_le_dossier",
    "ui.workspace_vault_screen.les_sous_dossiers_et_preuves",
};

// Filled by position too; "currentName" is the argument name that deleteFolder also passes with
// its outcome text.
constexpr notarisation::DeleteFolderTexts kDeleteTexts{
    "ui.workspace_vault_screen.supprimer",
    "currentName",
    "ui.workspace_vault_screen.etes_vous_sur_de_vouloir",
    "ui.workspace_vault_screen.annuler",
    "ui.workspace_vault_screen.supprimer_2",
    400,
};

const framework::Localisation& textsOf(const WorkspaceFolderDialogs::Context& context) {
    return *context.container.read(framework::localisationProvider);
}

WorkspaceNotifier& notifierOf(const WorkspaceFolderDialogs::Context& context) {
    return context.container.notifier(workspaceProvider);
}

// The label and the cancel text are the same for both name dialogs; callers choose only the object
// name, the title and the confirm key.
FolderNameDialog::Texts nameDialogTexts(const framework::Localisation& texts, const char* objectName,
                                        const char* title, const char* confirm) {
    return {QString::fromLatin1(objectName),
            texts.tr(title),
            texts.tr("ui.workspace_vault_screen.nom_du_dossier"),
            QString(),
            texts.tr("ui.workspace_vault_screen.annuler"),
            texts.tr(confirm)};
}

// The name dialog over the host's window, whose confirm runs store while the dialog it is given is open.
using Store =
    std::function<QCoro::Task<bool>(QPointer<FolderNameDialog> dialog, QString name, QString colorHex)>;

// The texts, name and colour are references, which a coroutine does not copy into its frame, so
// callers must keep them alive until the await ends.
QCoro::Task<> showNameDialog(WorkspaceFolderDialogs::Context context, const FolderNameDialog::Texts& texts,
                             const QString& name, const QString& colorHex, Store store) {
    if (context.host.isNull()) {
        co_return;
    }
    // The handler is a constructor argument of the dialog it needs, so it captures this shared
    // cell, which is filled once the dialog exists. The QPointer inside turns null if the dialog
    // is destroyed.
    auto shown = std::make_shared<QPointer<FolderNameDialog>>();
    auto* dialog = new FolderNameDialog(textsOf(context), texts, name, colorHex,
                                        notarisation::HexLetters::lower, FolderNameDialog::Closing::afterSave,
                                        [shown, store = std::move(store)](QString typed, QString picked) {
                                            return store(*shown, std::move(typed), std::move(picked));
                                        });
    *shown = dialog;
    co_await FolderNameDialog::show(*context.host->window(), dialog, kNameDialogWidth);
}

// The create handler (the dialog holds a blank name back): the folder in the open folder of the moment,
// and the dialog closed with its outcome, unless it was closed meanwhile.
QCoro::Task<bool> createFolder(WorkspaceFolderDialogs::Context context, QPointer<FolderNameDialog> dialog,
                               QString name, QString colorHex) {
    // The trimmed name is both stored and shown in the message: " Contracts " becomes "Contracts".
    const QString trimmed = name.trimmed();
    WorkspaceNotifier& notifier = notifierOf(context);
    const WorkspaceState* state = notifier.state().valueOrNull();
    // Read before the request, so moving to another folder while it runs does not change the
    // parent. Without a loaded state the parent is left unset.
    std::optional<QString> parentId = state != nullptr ? state->currentDirectoryId : std::nullopt;
    const framework::MountedGuard guard(dialog.data());
    const WorkspaceNotifier::DirectoryCreation outcome =
        co_await notifier.createWorkspaceDirectory(trimmed, std::move(colorHex), std::move(parentId));
    // Two lifetimes are checked: the guard follows the dialog, the host pointer the vault. False
    // here does not mean that the creation failed; the request has ended, but its outcome is no
    // longer shown.
    if (!guard.mounted() || context.host.isNull()) {
        co_return false;
    }
    const framework::Localisation& texts = textsOf(context);
    // A failure without a text of its own gets the generic one, so the message never ends in a
    // blank. On success this value is not used.
    const QString error =
        outcome.error.isEmpty() ? texts.tr("ui.workspace_vault_screen.erreur_inconnue") : outcome.error;
    showWorkspaceOutcome(*context.host,
                         outcome.created ? texts.tr("ui.workspace_vault_screen.dossier_cree_avec_succes",
                                                    {{QStringLiteral("name"), trimmed}})
                                         : texts.tr("ui.workspace_vault_screen.echec_de_la_creation",
                                                    {{QStringLiteral("errorMsg"), error}}),
                         outcome.created);
    // True after a refused creation as well: it says that the attempt is over, not that a folder
    // exists.
    co_return true;
}

// The rename handler: as the create one, for the folder's name and colour.
QCoro::Task<bool> configureFolder(WorkspaceFolderDialogs::Context context, QString folderId,
                                  QPointer<FolderNameDialog> dialog, QString name, QString colorHex) {
    const QString trimmed = name.trimmed();
    const framework::MountedGuard guard(dialog.data());
    // The notifier takes the colour before the name, the reverse of this handler's own order. Both
    // are QString, so the compiler would not notice a swap.
    const bool updated = co_await notifierOf(context).updateWorkspaceDirectory(std::move(folderId),
                                                                               std::move(colorHex), trimmed);
    if (!guard.mounted() || context.host.isNull()) {
        co_return false;
    }
    const framework::Localisation& texts = textsOf(context);
    showWorkspaceOutcome(*context.host,
                         updated ? texts.tr("ui.workspace_vault_screen.dossier_mis_a_jour_avec")
                                 : texts.tr("ui.workspace_vault_screen.echec_de_la_mise_a_jour_du_dossier"),
                         updated);
    co_return true;
}

// The delete handler: only a confirmed deletion runs, and its outcome shows while the vault does.
QCoro::Task<> deleteFolder(WorkspaceFolderDialogs::Context context, QString folderId, QString shownName) {
    if (context.host.isNull()) {
        co_return;
    }
    // The guard follows the host, not a dialog, because the question is already answered when the
    // deletion starts.
    const framework::MountedGuard guard(context.host.data());
    const framework::Localisation& texts = textsOf(context);
    const bool confirmed = co_await notarisation::DeleteFolderDialog::ask(*context.host->window(), texts,
                                                                          shownName, kDeleteTexts);
    // The question can stay open for any length of time; a yes that arrives after the vault has
    // gone deletes nothing.
    if (!confirmed || !guard.mounted() || context.host.isNull()) {
        co_return;
    }
    const bool deleted = co_await notifierOf(context).deleteWorkspaceDirectory(std::move(folderId));
    // By now the deletion has been attempted, so leaving here drops only the message.
    if (!guard.mounted() || context.host.isNull()) {
        co_return;
    }
    showWorkspaceOutcome(*context.host,
                         texts.tr(deleted ? "ui.workspace_vault_screen.dossier_supprime_ses_elements_ont"
                                          : "ui.workspace_vault_screen.echec_de_la_suppression_du_dossier",
                                  {{QStringLiteral("currentName"), shownName}}),
                         deleted);
}

} // namespace

QCoro::Task<> WorkspaceFolderDialogs::showFolderOptions(Context context, QString folderId, QString shownName,
                                                        QString colorHex) {
    if (context.host.isNull()) {
        co_return;
    }
    const framework::MountedGuard guard(context.host.data());
    QWidget& window = *context.host->window();
    const framework::Localisation& texts = textsOf(context);
    using Menu = notarisation::FolderMenuDialog;
    // Stays none unless an entry is picked, and none matches neither branch below, so the flow
    // then ends without a message.
    Menu::Choice choice = Menu::Choice::none;
    if (context.desktop) {
        choice = co_await Menu::ask(window, texts, kOptionsTexts);
    } else {
        choice = co_await Menu::askInSheet(window, texts, kOptionsTexts);
    }
    // The menu was awaited, so the host is checked again before a second dialog opens over it.
    if (!guard.mounted() || context.host.isNull()) {
        co_return;
    }
    // The strings are moved in both branches, which is sound because only one of them runs.
    if (choice == Menu::Choice::rename) {
        co_await showConfigureFolderDialog(context, std::move(folderId), std::move(shownName),
                                           std::move(colorHex));
    } else if (choice == Menu::Choice::remove) {
        co_await deleteFolder(context, std::move(folderId), std::move(shownName));
    }
}

// The handlers are locals before the await: GCC 12 destroys a closure converted to a std::function
// among an awaited call's arguments twice.
QCoro::Task<> WorkspaceFolderDialogs::showConfigureFolderDialog(Context context, QString folderId,
                                                                QString shownName, QString colorHex) {
    const FolderNameDialog::Texts texts = nameDialogTexts(textsOf(context), "workspaceConfigureFolderDialog",
                                                          "ui.workspace_vault_screen.configurer_le_dossier",
                                                          "ui.workspace_vault_screen.enregistrer");
    // The closure is not a coroutine itself: it hands copies of its captures to configureFolder,
    // whose frame owns them, so the running task does not depend on the closure. Since folderId is
    // copied and not moved out, the handler can also run more than once.
    Store store = [context, folderId](QPointer<FolderNameDialog> dialog, QString name, QString picked) {
        return configureFolder(context, folderId, std::move(dialog), std::move(name), std::move(picked));
    };
    co_await showNameDialog(context, texts, shownName, colorHex, std::move(store));
}

QCoro::Task<> WorkspaceFolderDialogs::showCreateFolderDialog(Context context) {
    const FolderNameDialog::Texts texts = nameDialogTexts(
        textsOf(context), "workspaceCreateFolderDialog",
        "ui.workspace_vault_screen.creer_un_dossier_collaboratif", "ui.workspace_vault_screen.creer");
    // No parent folder is captured here; createFolder looks it up when the user confirms, not when
    // the dialog opens.
    Store store = [context](QPointer<FolderNameDialog> dialog, QString name, QString picked) {
        return createFolder(context, std::move(dialog), std::move(name), std::move(picked));
    };
    const QString noName;
    const QString colorHex = QString::fromLatin1(kDefaultColorHex);
    co_await showNameDialog(context, texts, noName, colorHex, std::move(store));
}

} // namespace quorvantis::workspaces
