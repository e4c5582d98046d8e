/*
 * Turns a stored exception back into display text by rethrowing it and passing the caught
 * std::exception to errorTextForm().
 */
#include "workspaces/screens/provider_error_text.h"

#include "errors/error_text_form.h"

namespace quorvantis::workspaces {

QString providerErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return framework::errorTextForm(caught);
    }
}

} // namespace quorvantis::workspaces
