/*
 * Formats a byte count through the shared size formatter, taking units and number form from the
 * localisation.
 */
#include "verification/services/format_file_size.h"

#include "format/file_size_text.h"

namespace quorvantis::verification {

QString formatFileSize(const framework::Localisation& localisation, qint64 bytes) {
    return framework::FileSizeText::format(localisation, bytes, 2);
}

} // namespace quorvantis::verification
