#pragma once

#include "proofs/folders/folder_tree_node.h"

#include <QAbstractListModel>
#include <vector>

namespace quorvantis::proofs {

// The visible rows of the folder chooser, for its list view: a row's display text is its name.
class FolderRowModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<FolderTreeNode> rows);
    const FolderTreeNode& rowAt(int row) const { return m_rows[std::size_t(row)]; }
    const std::vector<FolderTreeNode>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<FolderTreeNode> m_rows;
};

} // namespace quorvantis::proofs
