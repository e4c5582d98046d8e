/*
 * Gives the process a console and reopens its C output streams on it, then brings the C++ and
 * engine streams in line.
 */
#include "debug_console.h"

#include "quorvantis/engine.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace quorvantis::runner {

void openDebugConsole() {
    // Fails when the process already has a console.
    if (!AllocConsole()) {
        return;
    }
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    QvEngineResyncOutputStreams();
}

} // namespace quorvantis::runner
