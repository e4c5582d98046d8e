#pragma once

#include "notarisation/hub/hub_folder_tile.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QGridLayout;

namespace quorvantis::framework {
class Localisation;
class WrapLayout;
} // namespace quorvantis::framework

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Kept {
        notarisation::HubFolderTile* tile;
        notarisation::HubFolderTile::Shown shown;
    };

    notarisation::HubFolderTile::Shown
    shownOf(const WorkspaceDirectoryModel& folder,
            const QHash<QString, WorkspaceDirectoryMetadata>& metadata) const;
    notarisation::HubFolderTile* newTile(const notarisation::HubFolderTile::Shown& shown, bool desktop);
    static void dropAll(QHash<QString, Kept>& tiles);
    // The cards' height for the section's width: each cell 1.5 times as wide as high.
    void fitCards();

    const framework::Localisation& m_localisation;
    Actions m_actions;
    QWidget* m_cards;
    QGridLayout* m_cardGrid;
    QWidget* m_chips;
    framework::WrapLayout* m_chipRows;
    // The tiles shown, by folder id; a tile is kept while its folder looks the same.
    QHash<QString, Kept> m_shownCards;
    QHash<QString, Kept> m_shownChips;
};

} // namespace quorvantis::workspaces
