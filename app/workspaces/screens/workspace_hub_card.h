#pragma once

#include "widgets/tappable_card.h"
#include "workspaces/models/workspace_model.h"

namespace quorvantis::framework {
class AdaptiveSizing;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

// One workspace of the hub's list, tapped as a whole: the gold tile, the name, and its counts. The
// desktop card adds the description and writes the counts with fixed French words; the mobile one uses
// count chips.
class WorkspaceHubCard : public framework::TappableCard {
    Q_OBJECT

public:
    enum class Form { desktop, mobile };

    WorkspaceHubCard(const framework::Localisation& texts, const WorkspaceModel& workspace, Form form,
                     const framework::AdaptiveSizing& sizing, QWidget* parent = nullptr);

    static QString nameOf(const framework::Localisation& texts, const WorkspaceModel& workspace);
};

} // namespace quorvantis::workspaces
