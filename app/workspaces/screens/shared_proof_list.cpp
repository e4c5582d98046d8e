/*
 * Shows the proofs as painted tiles in a list whose height is set to the sum of its rows. New
 * proofs go to the model; when it reports a change, or when the width changes, that sum is taken
 * again. A left-button release on a row becomes either a menu request or a tap.
 */
#include "workspaces/screens/shared_proof_list.h"

#include "workspaces/screens/shared_proof_model.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace quorvantis::workspaces {

SharedProofList::SharedProofList(const framework::Localisation& localisation, QWidget* parent)
    : QListView(parent)
    , m_model(new SharedProofModel(localisation, this))
    , m_tile(new SharedProofTile(localisation, *m_model, this)) {
    setObjectName(QStringLiteral("workspaceVaultProofList"));
    setModel(m_model);
    setItemDelegate(m_tile);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    fitHeight();
}

void SharedProofList::setProofs(std::vector<SharedProofTile::Data> proofs,
                                const QHash<QString, WorkspaceBundleMetadata>& metadata) {
    if (m_model->setProofs(std::move(proofs), metadata)) {
        fitHeight();
    }
}

// visualRect() answers in the viewport's coordinates, so the viewport's position is added to reach
// the list's.
QRect SharedProofList::tileRect(int row) const {
    return visualRect(m_model->index(row)).translated(viewport()->pos());
}

QRect SharedProofList::menuRect(int row) const {
    return SharedProofTile::menuRect(visualRect(m_model->index(row))).translated(viewport()->pos());
}

bool SharedProofList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        const QModelIndex index = indexAt(release->position().toPoint());
        if (release->button() == Qt::LeftButton && index.isValid()) {
            // Without metadata paint() draws no menu button, so a release there counts as a tap on
            // the tile.
            const bool onMenu =
                m_model->proofAt(index.row()).metadata &&
                SharedProofTile::menuRect(visualRect(index)).contains(release->position().toPoint());
            if (onMenu) {
                emit menuRequested(index.row(), release->globalPosition().toPoint());
            } else {
                emit tapped(index.row());
            }
            return true;
        }
    }
    return QListView::viewportEvent(event);
}

void SharedProofList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // fitHeight() changes the height and so resizes the list again; acting on the width alone ends
    // that cycle. The tile needs the new width first, as both the layout and the sum measure rows
    // with it.
    if (event->oldSize().width() != event->size().width()) {
        m_tile->setRowWidth(event->size().width());
        scheduleDelayedItemsLayout();
        fitHeight();
    }
}

void SharedProofList::fitHeight() {
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        height += m_tile->heightOf(row);
    }
    setFixedHeight(height);
}

} // namespace quorvantis::workspaces

#include "moc_shared_proof_list.cpp"
