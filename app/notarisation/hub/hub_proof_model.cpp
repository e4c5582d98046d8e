/*
 * Holds the proof rows for a list view; setProofs replaces them whole within a model reset, which
 * drops the view's indexes and ends references handed out by proofAt.
 */
#include "notarisation/hub/hub_proof_model.h"

namespace quorvantis::notarisation {

void HubProofModel::setProofs(std::vector<NotarisationRecord> proofs) {
    beginResetModel();
    m_proofs = std::move(proofs);
    endResetModel();
}

// A flat list, so a valid parent has no rows.
int HubProofModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_proofs.size());
}

QVariant HubProofModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const NotarisationRecord& proof = proofAt(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return proof.title;
    }
    return {};
}

} // namespace quorvantis::notarisation

#include "moc_hub_proof_model.cpp"
