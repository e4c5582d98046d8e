/*
 * Supplies the stand-by builder for the shared vault page: a kept-alive provider whose value
 * ignores the workspace id and returns a placeholder screen for the hub's sidebar entry.
 */
#include "workspaces/screens/workspace_vault_page.h"

#include "localisation/localisation_provider.h"
#include "shell/sidebar/placeholder_screen.h"
#include "shell/sidebar/sidebar_entry.h"

namespace quorvantis::workspaces {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<WorkspaceVaultPage> workspaceVaultPageProvider(
    "workspaceVaultPageProvider",
    [](Ref& ref) -> WorkspaceVaultPage {
        const framework::Localisation* texts = ref.read(framework::localisationProvider);
        // Captures only the texts pointer, so the localisation object must outlive the builder.
        return [texts](const QString&) -> QWidget* {
            return new shell::PlaceholderScreen(
                *texts, *shell::SidebarEntry::ofIndex(shell::SidebarEntry::workspaceHub));
        };
    },
    Lifetime::keepAlive);

} // namespace quorvantis::workspaces
