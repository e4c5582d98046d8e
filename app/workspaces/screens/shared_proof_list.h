#pragma once

#include "workspaces/screens/shared_proof_tile.h"

#include <QListView>
#include <vector>

namespace quorvantis::workspaces {

class SharedProofModel;

// The vault's shared proofs as one painted tile per row, as tall as its rows so that the vault's page
// scrolls it with the folders above it; only the rows in view are painted.
class SharedProofList : public QListView {
    Q_OBJECT

public:
    SharedProofList(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void setProofs(std::vector<SharedProofTile::Data> proofs,
                   const QHash<QString, WorkspaceBundleMetadata>& metadata);
    const SharedProofModel& model() const { return *m_model; }
    // The row's tile and its menu button, in the list's coordinates.
    QRect tileRect(int row) const;
    QRect menuRect(int row) const;

signals:
    void tapped(int row);
    // Only for a proof whose metadata decrypted.
    void menuRequested(int row, QPoint globalPosition);

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    SharedProofModel* m_model;
    SharedProofTile* m_tile;
};

} // namespace quorvantis::workspaces
