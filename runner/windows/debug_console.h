#pragma once

namespace quorvantis::runner {

// Opens a console of the process's own and sends standard output and error to it, the program's and the
// engine library's streams alike.
void openDebugConsole();

} // namespace quorvantis::runner
