/*
 * Creates a Win32 window, binds it to its C++ object and routes its messages to the virtual
 * handleMessage. The object's pointer travels through CreateWindowExW into the window's user data,
 * where windowProcedure finds it for later messages. Destruction can start from destroyWindow() or
 * from the system's WM_DESTROY, and both meet in the same cleanup. The shared WindowClass counts
 * the objects and drops the class after the last one.
 */
#include "win32_window.h"

#include "quorvantis/engine.h"
#include "window_class.h"

#include <dwmapi.h>

namespace quorvantis::runner {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";
// The immersive dark mode attribute; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// At 144 DPI the scale is 1.5, so 1280 becomes 1920; a fraction is cut off.
int scaled(LONG logical, double scale) {
    return static_cast<int>(logical * scale);
}

} // namespace

Win32Window::Win32Window() {
    WindowClass::instance().windowObjectCreated();
}

Win32Window::~Win32Window() {
    // Counted down first, because destroyWindow() ends by unregistering the class, which is
    // skipped while the count is above zero.
    WindowClass::instance().windowObjectDestroyed();
    destroyWindow();
}

bool Win32Window::createWindow(const std::wstring& title, POINT origin, SIZE size) {
    // A second call replaces the earlier window.
    destroyWindow();
    const wchar_t* className = WindowClass::instance().ensureRegistered(windowProcedure);
    HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    const double scale = QvGetDpiForMonitor(monitor) / 96.0;
    // Passing this lets WM_NCCREATE store the handle before the call returns. The style lacks
    // WS_VISIBLE, so the window stays hidden until revealWindow().
    HWND window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                                  scaled(origin.y, scale), scaled(size.cx, scale), scaled(size.cy, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return false;
    }
    applyTitleBarTheme(window);
    return onCreated();
}

// DestroyWindow sends WM_DESTROY before it returns, and that case calls this method again. The
// nested call finds the handle already null and does not destroy twice, but onDestroyed() runs in
// both, so an override must bear repeated calls.
void Win32Window::destroyWindow() {
    onDestroyed();
    if (m_windowHandle != nullptr) {
        DestroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    WindowClass::instance().unregisterWhenUnused();
}

void Win32Window::attachChildContent(HWND content) {
    // Remembered so that WM_SIZE can resize the child and WM_ACTIVATE can give it the focus.
    m_childContent = content;
    SetParent(content, m_windowHandle);
    const RECT area = clientArea();
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

bool Win32Window::revealWindow() {
    return ShowWindow(m_windowHandle, SW_SHOWNORMAL) != 0;
}

RECT Win32Window::clientArea() const {
    RECT area{};
    GetClientRect(m_windowHandle, &area);
    return area;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
    // Binds the object to the handle. Messages sent before this one find no user data and get the
    // default processing below.
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        // The system is already destroying this window, so the handle is cleared first and
        // destroyWindow() does just the cleanup.
        m_windowHandle = nullptr;
        destroyWindow();
        if (m_quitWhenClosed) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        // The system passes a rectangle suited to the new DPI; taking it changes the size, and the
        // WM_SIZE that follows fits the child.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_childContent != nullptr) {
            const RECT area = clientArea();
            MoveWindow(m_childContent, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_childContent != nullptr) {
            // Activation would otherwise leave the keyboard focus on the frame window instead of
            // the content.
            SetFocus(m_childContent);
        }
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    default:
        // The message's own window: after WM_DESTROY the stored handle is gone but WM_NCDESTROY still
        // needs the default processing of the real window.
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void Win32Window::enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr) {
        return;
    }
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
    // Looked up at run time because older Windows releases lack the function; without it the step
    // is skipped.
    if (auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
        enable(window);
    }
    FreeLibrary(user32);
}

void Win32Window::applyTitleBarTheme(HWND window) {
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    // When the value cannot be read, the title bar keeps its current look.
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr,
                     &lightTheme, &size) != ERROR_SUCCESS) {
        return;
    }
    // 0 means that apps use the dark theme; another value gives the light title bar.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

} // namespace quorvantis::runner
