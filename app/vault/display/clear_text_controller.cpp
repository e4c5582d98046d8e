#include "vault/display/clear_text_controller.h"

#include <QLineEdit>

namespace quorvantis::vault {

void clearTextController(QLineEdit* field) {
    // clear() also drops an input method's composing text along with the value.
    field->clear();
    field->setCursorPosition(0);
}

} // namespace quorvantis::vault
