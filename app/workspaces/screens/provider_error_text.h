#pragma once

#include <QString>
#include <exception>

namespace quorvantis::workspaces {

// A provider's failure as the workspace pages show it.
QString providerErrorText(const std::exception_ptr& error);

} // namespace quorvantis::workspaces
