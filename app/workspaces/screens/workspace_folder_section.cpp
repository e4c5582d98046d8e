/*
 * Keeps one tile per sub-folder and brings the set in line with each new list instead of
 * rebuilding it. setFolders first drops the tiles of the other form and of folders that are gone,
 * then replaces those whose look has changed, and refills the layout only when the sequence of
 * tiles differs. A hash per form holds the tiles, while m_shown holds plain pointers to the same
 * ones, so a tile that leaves its hash must leave m_shown within the same call. Card heights
 * follow the section's width and are fitted after each new list and each resize.
 */
#include "workspaces/screens/workspace_folder_section.h"

#include "localisation/localisation.h"
#include "widgets/wrap_layout.h"

#include <QDateTime>
#include <QGridLayout>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorvantis::workspaces {

using notarisation::HubFolderTile;

namespace {

constexpr int kChipWidth = 220;
constexpr double kCardAspect = 1.5;

// takeAt hands the item over to the caller, so it is deleted here. The item only refers to its
// widget: the tiles themselves live on and can be placed again.
void takeAllItems(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item;
    }
}

} // namespace

WorkspaceFolderSection::WorkspaceFolderSection(const framework::Localisation& localisation, Actions actions,
                                               QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_actions(std::move(actions))
    , m_cards(new QWidget())
    , m_cardGrid(new QGridLayout(m_cards))
    , m_chips(new QWidget())
    , m_chipRows(new framework::WrapLayout(10, 10, m_chips)) {
    setObjectName(QStringLiteral("workspaceFolderSection"));
    m_cards->setObjectName(QStringLiteral("workspaceFolderGrid"));
    m_chips->setObjectName(QStringLiteral("workspaceFolderChips"));
    m_cardGrid->setContentsMargins(0, 0, 0, 0);
    m_cardGrid->setSpacing(12);
    // Equal stretch shares the width between the two columns; newTile's Ignored policy keeps a
    // long name from upsetting that.
    m_cardGrid->setColumnStretch(0, 1);
    m_cardGrid->setColumnStretch(1, 1);
    m_chipRows->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_cards);
    column->addWidget(m_chips);
    // Until the first setFolders the section stands in its card form.
    m_chips->hide();
}

// Every index in shown must be valid for all, as it is used unchecked. Tiles are keyed by folder
// id.
void WorkspaceFolderSection::setFolders(const std::vector<WorkspaceDirectoryModel>& all,
                                        const std::vector<std::size_t>& shown,
                                        const QHash<QString, WorkspaceDirectoryMetadata>& metadata,
                                        bool desktop) {
    QHash<QString, Kept>& tiles = desktop ? m_chipTiles : m_cardTiles;
    QHash<QString, Kept>& otherForm = desktop ? m_cardTiles : m_chipTiles;
    // Only one form has tiles at a time. m_shown then points at tiles of the form just dropped, so
    // it is emptied before it is compared with the new sequence.
    if (!otherForm.isEmpty()) {
        dropAll(otherForm);
        m_shown.clear();
    }
    // Tiles let go here may still stand in m_shown. They are deleted only later from the event
    // loop, so the pointers stay good for the hiding loop below.
    dropGone(tiles, all);
    std::vector<HubFolderTile*> next;
    next.reserve(shown.size());
    QSet<const HubFolderTile*> placed;
    placed.reserve(qsizetype(shown.size()));
    for (const std::size_t index : shown) {
        const WorkspaceDirectoryModel& folder = all[index];
        const HubFolderTile::Shown look = shownOf(folder, metadata);
        auto found = tiles.find(folder.id);
        // A tile is replaced rather than updated, because its callbacks carry the name and colour
        // it was built with. When a folder's metadata arrives, for instance, the placeholder look
        // no longer matches and a new tile takes over.
        if (found != tiles.end() && found->shown != look) {
            letGo(found->tile);
            tiles.erase(found);
            found = tiles.end();
        }
        if (found == tiles.end()) {
            found = tiles.insert(folder.id, {newTile(look, desktop), look});
        }
        // Folder ids are their documents' ids: one tile each, placed once.
        if (!placed.contains(found->tile)) {
            placed.insert(found->tile);
            next.push_back(found->tile);
        }
    }
    // Compares pointers in order: going from a, b to b, a lays the tiles out again, while the same
    // tiles in the same order leave the layout alone.
    if (next != m_shown) {
        for (HubFolderTile* tile : m_shown) {
            // Taking a tile out of the layout does not hide it, so those that drop out of the
            // sequence are hidden here.
            if (!placed.contains(tile)) {
                tile->hide();
            }
        }
        m_shown = std::move(next);
        placeShown(desktop);
    }
    m_cards->setVisible(!desktop);
    m_chips->setVisible(desktop);
    // Freshly made cards have no height of their own yet. On the desktop m_cardTiles is empty and
    // this changes nothing.
    fitCards();
}

void WorkspaceFolderSection::placeShown(bool desktop) {
    QLayout& layout = desktop ? static_cast<QLayout&>(*m_chipRows) : static_cast<QLayout&>(*m_cardGrid);
    takeAllItems(layout);
    int index = 0;
    for (HubFolderTile* tile : m_shown) {
        if (desktop) {
            m_chipRows->addWidget(tile);
        } else {
            // Fills row by row: the fourth tile, index 3, lands in row 1, column 1.
            m_cardGrid->addWidget(tile, index / 2, index % 2);
        }
        // A kept tile may have been hidden by an earlier list.
        tile->show();
        ++index;
    }
}

void WorkspaceFolderSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitCards();
}

void WorkspaceFolderSection::fitCards() {
    // With a width of 372 and the spacing of 12, each cell is 180 wide and the card 120 high. The
    // lower bound of 1 keeps the height positive while the section is narrower than the spacing.
    const int cellWidth = (width() - m_cardGrid->horizontalSpacing()) / 2;
    const int height = std::max(1, int(std::lround(cellWidth / kCardAspect)));
    for (const Kept& kept : std::as_const(m_cardTiles)) {
        // Sets the height only where it differs, so that a resize that changes nothing does not
        // set off another layout pass.
        if (kept.tile->minimumHeight() != height || kept.tile->maximumHeight() != height) {
            kept.tile->setFixedHeight(height);
        }
    }
}

// Gives the values that decide whether a tile can be kept. The date goes no finer than the day, so
// a second change on the same day leaves the look, and therefore the tile, as it was.
HubFolderTile::Shown
WorkspaceFolderSection::shownOf(const WorkspaceDirectoryModel& folder,
                                const QHash<QString, WorkspaceDirectoryMetadata>& metadata) const {
    HubFolderTile::Shown shown;
    shown.id = folder.id;
    const auto decrypted = metadata.constFind(folder.id);
    if (decrypted != metadata.constEnd()) {
        shown.name = decrypted->name;
        shown.colorHex = decrypted->colorHex;
    } else {
        shown.name = m_localisation.tr("ui.workspace_vault_screen.dossier_chiffre");
        shown.colorHex = QString::fromLatin1(vault::DirectoryMetadata::kDefaultColour);
    }
    // The time is in milliseconds since the epoch, shown in local time; zero or less leaves the
    // date unset.
    if (folder.updatedAt >= 1) {
        shown.date = QDateTime::fromMSecsSinceEpoch(folder.updatedAt).toString(QStringLiteral("dd/MM"));
    }
    return shown;
}

HubFolderTile* WorkspaceFolderSection::newTile(const HubFolderTile::Shown& shown, bool desktop) {
    HubFolderTile::Actions actions;
    // The callbacks hold their own copies of the action and the id, so they do not depend on the
    // list that setFolders was given.
    actions.open = [open = m_actions.open, id = shown.id] {
        open(id);
    };
    actions.more = [options = m_actions.options, shown] {
        options(shown.id, shown.name, shown.colorHex);
    };
    auto* tile = new HubFolderTile(
        m_localisation, shown,
        (desktop ? QStringLiteral("workspaceFolderChip_") : QStringLiteral("workspaceFolderCard_")) +
            shown.id,
        desktop ? HubFolderTile::Form::desktop : HubFolderTile::Form::datedCard, std::move(actions),
        desktop ? m_chips : m_cards);
    if (desktop) {
        tile->setFixedWidth(kChipWidth);
    } else {
        // Both columns share the width alike, whatever the names.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    return tile;
}

// The caller removes the hash entry itself, either before the next lookup or by clearing the whole
// hash.
void WorkspaceFolderSection::letGo(HubFolderTile* tile) {
    // A tile may be the one whose tap brought these folders.
    tile->hide();
    tile->deleteLater();
}

void WorkspaceFolderSection::dropAll(QHash<QString, Kept>& tiles) {
    for (const Kept& kept : std::as_const(tiles)) {
        letGo(kept.tile);
    }
    tiles.clear();
}

void WorkspaceFolderSection::dropGone(QHash<QString, Kept>& tiles,
                                      const std::vector<WorkspaceDirectoryModel>& all) {
    QSet<QString> present;
    present.reserve(qsizetype(all.size()));
    for (const WorkspaceDirectoryModel& folder : all) {
        present.insert(folder.id);
    }
    for (auto kept = tiles.begin(); kept != tiles.end();) {
        if (present.contains(kept.key())) {
            ++kept;
            continue;
        }
        letGo(kept->tile);
        // erase returns the next entry, so the loop goes on without skipping one or using a dead
        // iterator.
        kept = tiles.erase(kept);
    }
}

} // namespace quorvantis::workspaces

#include "moc_workspace_folder_section.cpp"
