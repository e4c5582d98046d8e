/*
 * Fixes the shared size formatter at one decimal, leaving units and number form to it.
 */
#include "vault/display/format_file_size_short.h"

#include "format/file_size_text.h"

namespace quorvantis::vault {

QString formatFileSizeShort(const framework::Localisation& localisation, qint64 bytes) {
    return framework::FileSizeText::format(localisation, bytes, 1);
}

} // namespace quorvantis::vault
