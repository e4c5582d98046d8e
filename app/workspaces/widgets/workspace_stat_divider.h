#pragma once

#include <QWidget>

namespace quorvantis::framework {
class AdaptiveSizing;
}

namespace quorvantis::workspaces {

// A thin dark-grey vertical line between stat tiles; compact keeps its 36 px, otherwise it is scaled.
class WorkspaceStatDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;

    WorkspaceStatDivider(bool compact, const framework::AdaptiveSizing& sizing, QWidget* parent = nullptr);
};

} // namespace quorvantis::workspaces
