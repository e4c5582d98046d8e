/*
 * Turns a flat folder list into the rows, paths and colours the chooser shows. The constructor
 * builds the lookups once: by id, by parent and for the top level, all holding positions in
 * m_folders, which therefore must not be reordered afterwards. Walks towards the root follow
 * parentId and stop at an id already seen; the walk downwards follows m_children and skips
 * positions already listed. The expanded ids, the selection and the search text live in the
 * caller's state.
 */
#include "proofs/folders/folder_tree.h"

#include "notarisation/models/folder_color.h"
#include "theme/palette.h"

#include <QStringList>
#include <algorithm>

namespace quorvantis::proofs {

using notarisation::LocalDirectory;

namespace {

// Compared with the lower-case query, so it has to stay in lower case; m_rootName plays no part in
// the search.
const QString kFixedRootWord = QStringLiteral("racine");

QString rowColorHex(const QString& colorHex) {
    return colorHex.isEmpty() ? QString::fromLatin1(LocalDirectory::kDefaultColorHex) : colorHex;
}

} // namespace

FolderTree::FolderTree(std::vector<LocalDirectory> folders, QString rootName)
    : m_folders(std::move(folders))
    , m_rootName(std::move(rootName)) {
    m_lowerNames.reserve(m_folders.size());
    for (int i = 0; i < int(m_folders.size()); ++i) {
        const LocalDirectory& folder = m_folders[std::size_t(i)];
        // Runs parallel to m_folders: position i in one is position i in the other.
        m_lowerNames.push_back(folder.name.toLower());
        if (!m_byId.contains(folder.id)) {
            m_byId.insert(folder.id, i);
        }
        if (folder.parentId) {
            // A parent id that names no folder still gets an entry here, but nothing in the tree
            // leads to it, so such folders show up as rows only in a search.
            m_children[*folder.parentId].append(i);
        } else {
            m_topLevel.append(i);
        }
    }
    // Code-unit order of the lower-case names; folders of the same name keep their list order.
    const auto byName = [this](int a, int b) {
        return m_lowerNames[std::size_t(a)] < m_lowerNames[std::size_t(b)];
    };
    std::stable_sort(m_topLevel.begin(), m_topLevel.end(), byName);
    for (QVector<int>& children : m_children) {
        std::stable_sort(children.begin(), children.end(), byName);
    }
}

const LocalDirectory* FolderTree::find(const QString& id) const {
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? nullptr : &m_folders[std::size_t(*it)];
}

void FolderTree::setUp(MoveToFolderState& state, const std::optional<QString>& currentFolderId) const {
    state.selectedFolderId = currentFolderId;
    state.expandedFolderIds.insert(QString::fromLatin1(MoveToFolderState::kRootKey));
    QSet<QString> visited;
    std::optional<QString> id = currentFolderId;
    while (id && !visited.contains(*id)) {
        visited.insert(*id);
        // Inserted before the lookup, so a current id with no folder is marked expanded too, and
        // the climb ends there.
        state.expandedFolderIds.insert(*id);
        const LocalDirectory* folder = find(*id);
        if (folder == nullptr) {
            break;
        }
        id = folder->parentId;
    }
}

QString FolderTree::pathLabel(const std::optional<QString>& folderId) const {
    if (!folderId) {
        return m_rootName;
    }
    QStringList names;
    QSet<QString> visited;
    std::optional<QString> id = folderId;
    while (id && !visited.contains(*id)) {
        visited.insert(*id);
        const LocalDirectory* folder = find(*id);
        if (folder == nullptr) {
            break;
        }
        // The climb goes from the folder upwards, so each name goes in front: C in B in A gives
        // "Racine > A > B > C". An unknown id leaves only "Racine > ".
        names.prepend(folder->name);
        id = folder->parentId;
    }
    // "Racine" in that form whatever the language.
    return QStringLiteral("Racine > ") + names.join(QStringLiteral(" > "));
}

FolderTreeNode FolderTree::row(int index, int depth, bool children) const {
    const LocalDirectory& folder = m_folders[std::size_t(index)];
    return {folder.id, folder.name, rowColorHex(folder.colorHex), folder.parentId, depth, children};
}

std::vector<FolderTreeNode> FolderTree::visibleRows(const MoveToFolderState& state) const {
    const QString query = state.searchQuery.toLower();
    std::vector<FolderTreeNode> rows;
    // The root stays in a search when the query is part of "racine": "cin" keeps it, "doc" does
    // not.
    if (query.isEmpty() || kFixedRootWord.contains(query)) {
        rows.push_back({std::nullopt, m_rootName, QString::fromLatin1(LocalDirectory::kDefaultColorHex),
                        std::nullopt, 0, !m_topLevel.isEmpty()});
    }
    if (!query.isEmpty()) {
        for (int i = 0; i < int(m_folders.size()); ++i) {
            if (m_lowerNames[std::size_t(i)].contains(query)) {
                // Matches are listed flat at depth 1, whatever their real level, and without
                // children to expand.
                rows.push_back(row(i, 1, false));
            }
        }
        return rows;
    }
    // Depth first without recursion; each folder is listed once at most, so ids named twice cannot loop.
    struct Pending {
        int index;
        int depth;
    };
    std::vector<Pending> stack;
    std::vector<bool> listed(m_folders.size(), false);
    const auto pushChildren = [&](const QVector<int>& children, int depth) {
        // Pushed in reverse because the stack hands back the last one first: children A, B, C are
        // pushed C, B, A and come out A, B, C.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            stack.push_back({*it, depth});
        }
    };
    pushChildren(m_topLevel, 1);
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        if (listed[std::size_t(next.index)]) {
            continue;
        }
        listed[std::size_t(next.index)] = true;
        const QString& id = m_folders[std::size_t(next.index)].id;
        const auto children = m_children.constFind(id);
        const bool any = children != m_children.constEnd();
        rows.push_back(row(next.index, next.depth, any));
        if (any && state.expandedFolderIds.contains(id)) {
            pushChildren(*children, next.depth + 1);
        }
    }
    return rows;
}

QColor FolderTree::selectionColor(const std::optional<QString>& folderId) const {
    if (!folderId) {
        return framework::Palette::mutedText;
    }
    const LocalDirectory* folder = find(*folderId);
    // An id with no folder takes the default colour, as does a folder without one.
    return notarisation::parseFolderColor(folder == nullptr
                                              ? QString::fromLatin1(LocalDirectory::kDefaultColorHex)
                                              : rowColorHex(folder->colorHex));
}

} // namespace quorvantis::proofs
