#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QAbstractListModel>
#include <vector>

namespace quorvantis::notarisation {

// The proofs an explorer layout lists, one row each, for its list view; a row's display text is its title.
class HubProofModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setProofs(std::vector<NotarisationRecord> proofs);
    const NotarisationRecord& proofAt(int row) const { return m_proofs[std::size_t(row)]; }
    const std::vector<NotarisationRecord>& proofs() const { return m_proofs; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<NotarisationRecord> m_proofs;
};

} // namespace quorvantis::notarisation
