#pragma once

#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

// The sub-folders of the open folder in the shared vault: cards in a grid of two columns on the narrow
// layout, chips that wrap along lines on the desktop. A tap opens a folder; its "more" (and a long press
// on a card) asks for its options.
class WorkspaceFolderSection : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString& folderId)> open;
        std::function<void(const QString& folderId, const QString& shownName, const QString& colorHex)>
            options;
    };

    WorkspaceFolderSection(const framework::Localisation& localisation, Actions actions,
                           QWidget* parent = nullptr);

    // Shows these folders in this order; tiles of folders already shown are kept.
    void setFolders(const std::vector<WorkspaceDirectoryModel>& folders,
                    const QHash<QString, WorkspaceDirectoryMetadata>& metadata, bool desktop);
};

} // namespace quorvantis::workspaces
