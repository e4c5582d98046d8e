#include "workspaces/screens/shared_proof_model.h"

namespace quorvantis::workspaces {

SharedProofModel::SharedProofModel(const framework::Localisation& localisation, QObject* parent)
    : QAbstractListModel(parent)
    , m_localisation(localisation) {}

bool SharedProofModel::setProofs(std::vector<SharedProofTile::Data> proofs,
                                 const QHash<QString, WorkspaceBundleMetadata>& metadata) {
    // A copy that shares the state's entries: the rows point into it while it is kept unchanged.
    const QHash<QString, WorkspaceBundleMetadata> kept = metadata;
    for (SharedProofTile::Data& proof : proofs) {
        const auto found = kept.constFind(proof.bundleId);
        proof.metadata = found == kept.constEnd() ? nullptr : &*found;
    }
    // Every snapshot decrypts its metadata anew: rows that read as those shown keep them, and the list
    // keeps its layout.
    if (proofs == m_proofs) {
        return false;
    }
    beginResetModel();
    m_proofs = std::move(proofs);
    m_metadata = kept;
    endResetModel();
    return true;
}

int SharedProofModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_proofs.size());
}

QVariant SharedProofModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const SharedProofTile::Data& proof = m_proofs[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return SharedProofTile::titleOf(m_localisation, proof);
    }
    if (role == Qt::UserRole) {
        return proof.bundleId;
    }
    return {};
}

} // namespace quorvantis::workspaces

#include "moc_shared_proof_model.cpp"
