/*
 * Turns the process's wide command line into UTF-8 strings, splitting it first and passing each
 * argument through toUtf8.
 */
#include "command_line.h"

#include <windows.h>
// shellapi.h builds on the declarations of windows.h.
#include <shellapi.h>

namespace quorvantis::runner {

std::vector<std::string> readCommandLineArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> result;
    // Index 0 is the program name, so a count of 3 gives 2 results.
    result.reserve(count > 1 ? count - 1 : 0);
    for (int i = 1; i < count; ++i) {
        result.push_back(toUtf8(arguments[i]));
    }
    // CommandLineToArgvW leaves the freeing of its array to the caller.
    LocalFree(arguments);
    return result;
}

std::string toUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    // With length -1 the size includes the terminating NUL.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 is a failed conversion and 1 the NUL alone; "abc" gives 4 and a string of 3.
    if (size <= 1) {
        return {};
    }
    std::string result(static_cast<size_t>(size - 1), '\0');
    const int length = static_cast<int>(wcslen(text));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, result.data(), size - 1, nullptr,
                            nullptr) == 0) {
        return {};
    }
    return result;
}

} // namespace quorvantis::runner
