#pragma once

#include "identity/models/zip_archive.h"

#include <functional>

class QString;
class QWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// Step 4 for an archive without a web capture: every entry in the ZIP's order, each with its size, a
// preview and a save button; a click elsewhere on a row previews too. Rows are "archiveEntryRow<i>".
QWidget* buildArchiveBrowser(const framework::Localisation& localisation, const identity::ZipArchive& archive,
                             const std::function<void(const identity::ZipEntry&)>& preview,
                             const std::function<void(const identity::ZipEntry&)>& save);

} // namespace quorvantis::verification
