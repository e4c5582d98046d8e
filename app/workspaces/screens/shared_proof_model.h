#pragma once

#include "workspaces/screens/shared_proof_tile.h"

#include <QAbstractListModel>
#include <QHash>
#include <vector>

namespace quorvantis::workspaces {

// The shared proofs the vault shows, one row each, for its list view; a row's display text is its title.
class SharedProofModel : public QAbstractListModel {
    Q_OBJECT

public:
    SharedProofModel(const framework::Localisation& localisation, QObject* parent = nullptr);

    // The rows' metadata is looked up in metadata, which the model keeps; true when the rows changed.
    bool setProofs(std::vector<SharedProofTile::Data> proofs,
                   const QHash<QString, WorkspaceBundleMetadata>& metadata);
    const SharedProofTile::Data& proofAt(int row) const { return m_proofs[std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const framework::Localisation& m_localisation;
    std::vector<SharedProofTile::Data> m_proofs;
    QHash<QString, WorkspaceBundleMetadata> m_metadata;
};

} // namespace quorvantis::workspaces
