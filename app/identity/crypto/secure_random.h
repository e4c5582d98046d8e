#pragma once

#include <QByteArray>

namespace quorvantis::identity {

// Fills bytes from the platform's cryptographically secure generator; throws when it cannot.
void fillRandom(char* data, qsizetype size);
QByteArray randomBytes(qsizetype size);

} // namespace quorvantis::identity
