#pragma once

#include "notarisation/models/local_directory.h"
#include "proofs/folders/folder_tree_node.h"
#include "proofs/folders/move_to_folder_state.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

namespace quorvantis::proofs {

// The folder list as the folder chooser walks it: looked up by id, children by parent sorted by name
// in lower case, built once so that every keystroke only walks what it shows. Parents that loop or
// name no folder end every walk instead of looping.
class FolderTree {
public:
    FolderTree(std::vector<notarisation::LocalDirectory> folders, QString rootName);

    // Selects the current folder and expands the root, the current folder and all its ancestors.
    void setUp(MoveToFolderState& state, const std::optional<QString>& currentFolderId) const;
    // The root's name for none; else "Racine > " and the names from the top down to the folder.
    QString pathLabel(const std::optional<QString>& folderId) const;
    // The rows of the tree, or with a search the matching folders in list order.
    std::vector<FolderTreeNode> visibleRows(const MoveToFolderState& state) const;
    // The colour a row or the footer shows for the folder: none is the root's grey.
    QColor selectionColor(const std::optional<QString>& folderId) const;

    const QString& rootName() const { return m_rootName; }

private:
    const notarisation::LocalDirectory* find(const QString& id) const;
    FolderTreeNode row(int index, int depth, bool hasChildren) const;

    std::vector<notarisation::LocalDirectory> m_folders;
    QString m_rootName;
    std::vector<QString> m_lowerNames;
    // The first folder of each id, as a lookup by id finds it.
    QHash<QString, int> m_byId;
    QHash<QString, QVector<int>> m_children;
    QVector<int> m_topLevel;
};

} // namespace quorvantis::proofs
