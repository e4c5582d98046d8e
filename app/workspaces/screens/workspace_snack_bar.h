#pragma once

#include <QString>

class QWidget;

namespace quorvantis::workspaces {

// The outcome of a workspace operation for four seconds over the window that holds context: green for a
// success, red for a failure.
void showWorkspaceOutcome(QWidget& context, const QString& message, bool success);

} // namespace quorvantis::workspaces
