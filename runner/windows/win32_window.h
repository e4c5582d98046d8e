#pragma once

#include <string>
#include <windows.h>

namespace quorvantis::runner {

// The runner's top-level Win32 window: created hidden at a DPI-scaled place and size, holding one child
// window over its whole client area, following the system's light or dark setting in its title bar, and
// posting the quit message when destroyed if asked to.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // origin and size are logical pixels at 96 DPI; the size is the outer size, frame included.
    bool createWindow(const std::wstring& title, POINT origin, SIZE size);
    void destroyWindow();
    void attachChildContent(HWND content);
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    // Shows the window; returns whether it was visible before.
    bool revealWindow();
    RECT clientArea() const;

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Called once the window exists; false makes createWindow fail.
    virtual bool onCreated() { return true; }
    virtual void onDestroyed() {}

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static void enableNonClientDpiScaling(HWND window);
    static void applyTitleBarTheme(HWND window);

    bool m_quitWhenClosed = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
};

} // namespace quorvantis::runner
