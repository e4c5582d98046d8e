#pragma once

#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"

#include <QString>
#include <optional>

namespace quorvantis::notarisation {

// What the explorer's proof list is narrowed to: the open folder (none: the root), the search text as
// typed and the category chip ("all", "photo", "video", "audio", "document").
struct HubFilter {
    std::optional<QString> currentFolderId;
    QString searchQuery;
    QString selectedCategory = QStringLiteral("all");

    // The narrow layout's rule: its long extension and word lists, "recording" in the file name only and
    // "enregistrement" in the title and description only.
    bool matchesHubFilter(const NotarisationRecord& record) const;
    // Both layouts: a folder shows in its parent, when a search is typed only if its name holds it.
    bool showsFolder(const LocalDirectory& folder) const;
    // The desktop layout's own, shorter lists (a ".mkv" file is a document there).
    bool matchesHubDesktopFilter(const NotarisationRecord& record) const;
};

} // namespace quorvantis::notarisation
