#pragma once

#include "notarisation/hub/hub_folder_tile.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <cstddef>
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

    // Shows the folders at these indexes of all, in this order. A folder's tile is kept while the
    // folder looks the same, hidden while it is not shown and let go once it is no longer among all.
    void setFolders(const std::vector<WorkspaceDirectoryModel>& all, const std::vector<std::size_t>& shown,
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
    static void letGo(notarisation::HubFolderTile* tile);
    static void dropAll(QHash<QString, Kept>& tiles);
    // Lets go of the tiles whose folder is not among all.
    static void dropGone(QHash<QString, Kept>& tiles, const std::vector<WorkspaceDirectoryModel>& all);
    // The layout holds the shown tiles only, in their order: hidden ones would keep their cells.
    void placeShown(bool desktop);
    // The cards' height for the section's width: each cell 1.5 times as wide as high.
    void fitCards();

    const framework::Localisation& m_localisation;
    Actions m_actions;
    QWidget* m_cards;
    QGridLayout* m_cardGrid;
    QWidget* m_chips;
    framework::WrapLayout* m_chipRows;
    // Every folder's tile made so far in the current form, by folder id, shown or hidden: opening a
    // folder and coming back shows the same tiles again rather than building them anew.
    QHash<QString, Kept> m_cardTiles;
    QHash<QString, Kept> m_chipTiles;
    // The tiles shown, in their order.
    std::vector<notarisation::HubFolderTile*> m_shown;
};

} // namespace quorvantis::workspaces
