#pragma once

#include <QByteArrayView>

namespace quorvantis::identity {

// Decodes text, whole groups of four characters of the standard base64 alphabet without padding, into
// three bytes a group at out. False when a character is outside the alphabet ("=" included); out then holds
// bytes of no meaning. The characters are checked as they are decoded, in one pass.
bool decodeBase64Groups(QByteArrayView text, char* out);

} // namespace quorvantis::identity
