#pragma once

#include <windows.h>

namespace quorvantis::runner {

// The runner's one window class and the count of window objects that may use it. A Win32 class is
// process-wide, so this is too: registered on the first window creation, unregistered once the last
// window object is gone.
class WindowClass {
public:
    static WindowClass& instance();

    // The class name, registering the class first when it is not registered.
    const wchar_t* ensureRegistered(WNDPROC procedure);
    // Unregisters the class when no window object is alive.
    void unregisterWhenUnused();

    void windowObjectCreated() { ++m_activeWindowCount; }
    void windowObjectDestroyed() { --m_activeWindowCount; }
    int activeWindowCount() const { return m_activeWindowCount; }

private:
    WindowClass() = default;

    int m_activeWindowCount = 0;
    bool m_registered = false;
};

} // namespace quorvantis::runner
