#pragma once

#include <QString>

namespace quorvantis::notarisation {

// Stored and sent by value name.
enum class NotarisationStatus { pending, anchored, failed };

QString notarisationStatusName(NotarisationStatus status);
// The value with that exact name; failed when no value has it.
NotarisationStatus notarisationStatusFromName(const QString& name);

} // namespace quorvantis::notarisation
