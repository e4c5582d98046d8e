#pragma once

class QLineEdit;

namespace quorvantis::vault {

// Empties the field with the caret at 0 and no pending input-method text. textChanged fires only when
// the field held text, so a list filtered on it shows everything again.
void clearTextController(QLineEdit* field);

} // namespace quorvantis::vault
