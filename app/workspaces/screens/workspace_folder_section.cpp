#include "workspaces/screens/workspace_folder_section.h"

#include "localisation/localisation.h"
#include "widgets/wrap_layout.h"

#include <QDateTime>
#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorvantis::workspaces {

using notarisation::HubFolderTile;

namespace {

constexpr int kChipWidth = 220;
constexpr double kCardAspect = 1.5;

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
    m_cardGrid->setColumnStretch(0, 1);
    m_cardGrid->setColumnStretch(1, 1);
    m_chipRows->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_cards);
    column->addWidget(m_chips);
    m_chips->hide();
}

void WorkspaceFolderSection::setFolders(const std::vector<WorkspaceDirectoryModel>& folders,
                                        const QHash<QString, WorkspaceDirectoryMetadata>& metadata,
                                        bool desktop) {
    QHash<QString, Kept>& kept = desktop ? m_shownChips : m_shownCards;
    dropAll(desktop ? m_shownCards : m_shownChips);
    QLayout& layout = desktop ? static_cast<QLayout&>(*m_chipRows) : static_cast<QLayout&>(*m_cardGrid);
    takeAllItems(layout);
    QHash<QString, Kept> shown;
    shown.reserve(qsizetype(folders.size()));
    int index = 0;
    for (const WorkspaceDirectoryModel& folder : folders) {
        Kept entry{nullptr, shownOf(folder, metadata)};
        const auto found = kept.find(folder.id);
        if (found != kept.end() && found->shown == entry.shown) {
            entry.tile = found->tile;
            kept.erase(found);
        } else {
            entry.tile = newTile(entry.shown, desktop);
        }
        if (desktop) {
            m_chipRows->addWidget(entry.tile);
        } else {
            m_cardGrid->addWidget(entry.tile, index / 2, index % 2);
        }
        entry.tile->show();
        shown.insert(folder.id, entry);
        ++index;
    }
    dropAll(kept);
    kept = std::move(shown);
    m_cards->setVisible(!desktop);
    m_chips->setVisible(desktop);
    fitCards();
}

void WorkspaceFolderSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitCards();
}

void WorkspaceFolderSection::fitCards() {
    const int cellWidth = (width() - m_cardGrid->horizontalSpacing()) / 2;
    const int height = std::max(1, int(std::lround(cellWidth / kCardAspect)));
    for (const Kept& kept : std::as_const(m_shownCards)) {
        if (kept.tile->minimumHeight() != height || kept.tile->maximumHeight() != height) {
            kept.tile->setFixedHeight(height);
        }
    }
}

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
    if (folder.updatedAt >= 1) {
        shown.date = QDateTime::fromMSecsSinceEpoch(folder.updatedAt).toString(QStringLiteral("dd/MM"));
    }
    return shown;
}

HubFolderTile* WorkspaceFolderSection::newTile(const HubFolderTile::Shown& shown, bool desktop) {
    HubFolderTile::Actions actions;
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

void WorkspaceFolderSection::dropAll(QHash<QString, Kept>& tiles) {
    for (const Kept& kept : std::as_const(tiles)) {
        // A tile may be the one whose tap brought these folders.
        kept.tile->hide();
        kept.tile->deleteLater();
    }
    tiles.clear();
}

} // namespace quorvantis::workspaces

#include "moc_workspace_folder_section.cpp"
