/*
 * Puts a shown host window through a fixed series of size, focus, font, DPI, theme and close steps
 * and logs what can be seen after them, so the log follows the order of calls in run(). The view
 * is passed in and its parent is taken as the host. The theme step writes to the current user's
 * registry.
 */
#include "host_probe.h"

#include "test_log.h"

#include <string>

namespace quorvantis::testing {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

std::string flag(bool value) {
    return value ? "1" : "0";
}

} // namespace

void HostProbe::run(HWND view) {
    HWND host = GetParent(view);
    logWindowRect("window_rect", host);
    RECT client{};
    GetClientRect(host, &client);
    TestLog::write("client_size " + std::to_string(client.right) + " " + std::to_string(client.bottom));
    TestLog::write("view_covers_client " + flag(viewCoversClientArea(view)));
    TestLog::write("focus_on_view " + flag(GetFocus() == view));

    SetWindowPos(host, nullptr, 0, 0, 900, 650, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    TestLog::write("resized_view_covers_client " + flag(viewCoversClientArea(view)));

    // Focus is first taken from the view, so finding it there afterwards shows that the host
    // passed it on when activated.
    SetFocus(host);
    SendMessageW(host, WM_ACTIVATE, WA_ACTIVE, 0);
    TestLog::write("activation_focus_on_view " + flag(GetFocus() == view));

    SendMessageW(host, WM_FONTCHANGE, 0, 0);
    const LRESULT owned = SendMessageW(host, kEngineOwnedMessage, 0, 0);
    TestLog::write("engine_owned_result " + std::to_string(owned));

    // 144 is one and a half times the base of 96. A host that takes the suggested rectangle logs
    // 100 120 1500 800.
    RECT suggested{100, 120, 100 + 1500, 120 + 800};
    SendMessageW(host, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    logWindowRect("dpi_changed_rect", host);

    // The value changes before the message goes out, so a host that reads it in response finds the
    // new one.
    flipThemeSetting();
    SendMessageW(host, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);

    TestLog::write("close");
    // Posted and not sent, so run() returns before the host handles the close.
    PostMessageW(host, WM_CLOSE, 0, 0);
}

bool HostProbe::viewCoversClientArea(HWND view) {
    HWND host = GetParent(view);
    RECT client{};
    GetClientRect(host, &client);
    RECT child{};
    GetWindowRect(view, &child);
    // GetWindowRect answers in screen coordinates, so both corners are mapped into the host before
    // the comparison.
    MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&child), 2);
    return EqualRect(&client, &child) != FALSE;
}

void HostProbe::logWindowRect(const char* label, HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    TestLog::write(std::string(label) + " " + std::to_string(rect.left) + " " + std::to_string(rect.top) +
                   " " + std::to_string(rect.right - rect.left) + " " +
                   std::to_string(rect.bottom - rect.top));
}

// A light setting becomes dark and the other way round; without the value nothing changes.
void HostProbe::flipThemeSetting() {
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &light,
                     &size) != ERROR_SUCCESS) {
        return;
    }
    const DWORD flipped = light == 0 ? 1 : 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, REG_DWORD, &flipped,
                    sizeof(flipped));
    TestLog::write("theme_flipped " + std::to_string(flipped));
}

} // namespace quorvantis::testing
