// Stands in for dwmapi.dll beside the executable and logs each window attribute that is set.
#include "test_log.h"

#include <string>
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    std::string line = "dwm_attribute ";
    line += std::to_string(attribute);
    if (size == sizeof(BOOL) && value != nullptr) {
        line += ' ';
        line += std::to_string(*static_cast<const BOOL*>(value));
    }
    quorvantis::testing::TestLog::write(line);
    return S_OK;
}
