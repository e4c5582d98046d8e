#pragma once

#include <windows.h>

namespace quorvantis::testing {

// Once the host window is shown, exercises it the way a user and the system would (resize, activation,
// font, DPI and theme changes, a message the engine claims) and logs what the host did, then closes it.
class HostProbe {
public:
    // A message the test engine handles itself, answering kEngineOwnedResult.
    static constexpr UINT kEngineOwnedMessage = WM_APP + 0x51;
    static constexpr LRESULT kEngineOwnedResult = 0x5151;

    static void run(HWND view);

private:
    static bool viewCoversClientArea(HWND view);
    static void logWindowRect(const char* label, HWND window);
    static void flipThemeSetting();
};

} // namespace quorvantis::testing
