#pragma once

#include "proofs/folders/folder_tree_node.h"

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace quorvantis::proofs {

class FolderRowModel;

// Draws one row of the folder chooser: in the tree its depth guides and expand arrow, then the folder's
// icon tile, its name (bold, in its colour when chosen), in a search its path, and the chosen row's
// check mark.
class FolderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // What a row's look depends on beyond the row itself.
    struct Look {
        std::function<bool(const FolderTreeNode&)> selected;
        std::function<bool()> searching;
        // Degrees the arrow of a key has turned, 0 collapsed to 90 expanded.
        std::function<qreal(const QString& key)> arrowAngle;
        std::function<QString(const std::optional<QString>& folderId)> pathOf;
    };

    static constexpr int kTreeRowHeight = 48;
    static constexpr int kSearchRowHeight = 58;

    FolderRowDelegate(const FolderRowModel& model, Look look, QObject* parent = nullptr);

    // The root row has no arrow: its children are always listed.
    static bool hasArrow(const FolderTreeNode& node, bool searching);
    // Where a row's arrow is, in the view's coordinates.
    static QRect arrowRect(const QRect& rowRect, const FolderTreeNode& node, Qt::LayoutDirection direction);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const FolderRowModel& m_model;
    Look m_look;
};

} // namespace quorvantis::proofs
