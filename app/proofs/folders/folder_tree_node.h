#pragma once

#include <QString>
#include <optional>

namespace quorvantis::proofs {

// One row of the folder chooser: a folder, or the root when id is none.
struct FolderTreeNode {
    std::optional<QString> id;
    QString name;
    // "#" and six hexadecimal digits; the root and a folder without a colour take the folder green.
    QString colorHex;
    std::optional<QString> parentId;
    // 0 for the root, 1 for top-level folders, one more per level.
    int depth = 0;
    // Always false in search results.
    bool hasChildren = false;

    bool operator==(const FolderTreeNode&) const = default;
};

} // namespace quorvantis::proofs
