/*
 * Keeps the chooser's rows as a flat list that is swapped whole inside a model reset, so indexes
 * taken before a new set are no longer valid.
 */
#include "proofs/folders/folder_row_model.h"

namespace quorvantis::proofs {

void FolderRowModel::setRows(std::vector<FolderTreeNode> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FolderRowModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so only the invalid top parent counts them.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FolderRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return {};
    }
    const FolderTreeNode& node = m_rows[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return node.name;
    }
    return {};
}

} // namespace quorvantis::proofs

#include "moc_folder_row_model.cpp"
