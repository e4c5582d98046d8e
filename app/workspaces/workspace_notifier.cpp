#include "workspaces/workspace_notifier.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "shell/diagnostics/diagnostic_logger.h"

namespace quorvantis::workspaces {

QCoro::Task<WorkspaceState> WorkspaceNotifier::build() {
    co_return WorkspaceState{};
}

QCoro::Task<bool> WorkspaceNotifier::shareProofToWorkspace(ProofShare) {
    // Nothing is listed on this build, so whichever workspace is asked for is missing.
    const framework::Localisation* localisation = ref().read(framework::localisationProvider);
    shell::DiagnosticLogger::printToStdout(
        QStringLiteral("[WORKSPACE_PROVIDER] Erreur lors du partage de la preuve: ") +
        localisation->tr("ui.workspace_provider.workspace_introuvable"));
    co_return false;
}

} // namespace quorvantis::workspaces
