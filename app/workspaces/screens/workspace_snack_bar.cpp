/*
 * Shows the result of an operation as a coloured snack bar.
 */
#include "workspaces/screens/workspace_snack_bar.h"

#include "navigation/snack_bar.h"
#include "theme/palette.h"

#include <QWidget>

namespace quorvantis::workspaces {

void showWorkspaceOutcome(QWidget& context, const QString& message, bool success) {
    framework::SnackBar::Options options;
    options.duration = std::chrono::milliseconds(4000);
    options.background = success ? framework::Palette::successGreen : framework::Palette::workspaceDangerRed;
    // Uses the whole window instead of context; window() returns the widget itself when it has no
    // parent, so the pointer is not null.
    framework::SnackBar::showOn(*context.window(), message, options);
}

} // namespace quorvantis::workspaces
