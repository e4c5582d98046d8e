/*
 * Answers what a folder is called, which colour it has and where it lies, by searching the
 * caller's list for its id. Each public function settles the root first, as it has no id to search
 * for, and then replaces a failed search with its own fallback.
 */
#include "proofs/detail/detail_folder_lookup.h"

#include "localisation/localisation.h"
#include "notarisation/models/folder_color.h"
#include "theme/palette.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace quorvantis::proofs {

namespace {

using notarisation::LocalDirectory;

// The result points into the caller's vector, so it must not be kept past a change to it. With
// duplicate ids the first match wins.
const LocalDirectory* find(const std::vector<LocalDirectory>& folders, const QString& id) {
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&](const LocalDirectory& folder) { return folder.id == id; });
    return found == folders.end() ? nullptr : &*found;
}

} // namespace

QString folderNameOf(const framework::Localisation& localisation, const std::vector<LocalDirectory>& folders,
                     const std::optional<QString>& folderId) {
    if (!folderId) {
        return localisation.tr("ui.notarisation_bundle_detail.dossier_racine");
    }
    const LocalDirectory* folder = find(folders, *folderId);
    return folder == nullptr ? QString() : folder->name;
}

QString folderColorOf(const std::vector<LocalDirectory>& folders, const std::optional<QString>& folderId) {
    if (!folderId) {
        return notarisation::folderColorHex(framework::Palette::rootFolderGrey,
                                            notarisation::HexLetters::upper);
    }
    const LocalDirectory* folder = find(folders, *folderId);
    return folder == nullptr ? QString::fromLatin1(LocalDirectory::kDefaultColorHex) : folder->colorHex;
}

QString folderPathOf(const framework::Localisation& localisation, const std::vector<LocalDirectory>& folders,
                     const std::optional<QString>& folderId) {
    if (!folderId) {
        return localisation.tr("ui.notarisation_bundle_detail.dossier_racine");
    }
    QStringList names;
    QSet<QString> visited;
    std::optional<QString> current = folderId;
    // If A has parent B and B has parent A, the path of A collects A, then B, and stops on meeting
    // A again: "B > A".
    while (current && !visited.contains(*current)) {
        visited.insert(*current);
        const LocalDirectory* folder = find(folders, *current);
        // An unknown parent ends the climb but keeps the names found so far.
        if (folder == nullptr) {
            break;
        }
        names.prepend(folder->name);
        current = folder->parentId;
    }
    return names.join(QStringLiteral(" > "));
}

} // namespace quorvantis::proofs
