#include "test_log.h"

#include <cstdio>
#include <cstdlib>

namespace quorvantis::testing {

void TestLog::write(const std::string& line) {
    const wchar_t* path = _wgetenv(L"QV_TEST_ENGINE_LOG");
    if (path == nullptr) {
        return;
    }
    // Opened per line: the engine and the recording DLL write to the same file in turn.
    if (FILE* file = _wfopen(path, L"ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

std::string TestLog::hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string result;
    for (const unsigned char byte : bytes) {
        result += kDigits[byte >> 4];
        result += kDigits[byte & 0xf];
    }
    return result;
}

} // namespace quorvantis::testing
