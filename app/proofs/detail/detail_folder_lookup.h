#pragma once

#include "notarisation/models/local_directory.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// How the manage tab names, colours and locates a target folder among the detail's folders; none is the
// root. An id that names no folder gives an empty name, the default colour and an empty path.
QString folderNameOf(const framework::Localisation& localisation,
                     const std::vector<notarisation::LocalDirectory>& folders,
                     const std::optional<QString>& folderId);
QString folderColorOf(const std::vector<notarisation::LocalDirectory>& folders,
                      const std::optional<QString>& folderId);
// From the top level down to the folder, " > " between names; a loop in the parent links ends the path
// at the first repeated folder.
QString folderPathOf(const framework::Localisation& localisation,
                     const std::vector<notarisation::LocalDirectory>& folders,
                     const std::optional<QString>& folderId);

} // namespace quorvantis::proofs
