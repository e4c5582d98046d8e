/*
 * Keeps the process's single registration of the runner's window class, made on demand and dropped
 * when the object count is zero. Window objects report their creation and destruction, and the
 * flag follows what the system calls returned.
 */
#include "window_class.h"

namespace quorvantis::runner {

namespace {

constexpr wchar_t kClassName[] = L"QUORVANTIS_RUNNER_WINDOW";
constexpr WORD kApplicationIcon = 101;

} // namespace

WindowClass& WindowClass::instance() {
    static WindowClass windowClass;
    return windowClass;
}

const wchar_t* WindowClass::ensureRegistered(WNDPROC procedure) {
    // The procedure counts just on the call that registers; later calls get the class as it
    // stands.
    if (!m_registered) {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.style = CS_HREDRAW | CS_VREDRAW;
        description.lpfnWndProc = procedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hIcon = LoadIconW(description.hInstance, MAKEINTRESOURCEW(kApplicationIcon));
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = kClassName;
        // A failure leaves the flag false, so the next call tries again, though the name is
        // returned either way.
        m_registered = RegisterClassExW(&description) != 0;
    }
    return kClassName;
}

void WindowClass::unregisterWhenUnused() {
    if (m_activeWindowCount != 0 || !m_registered) {
        return;
    }
    // Fails while a window of the class still exists (a destruction in progress); the last caller succeeds.
    if (UnregisterClassW(kClassName, GetModuleHandleW(nullptr))) {
        m_registered = false;
    }
}

} // namespace quorvantis::runner
