// Reads back what only Windows can tell about the runner, one "key value" line each:
//   windows_probe resources <exe>   the version block, manifest and icon group as Windows sees them
//   windows_probe console           opens the runner's debug console and tells where the streams went
//   windows_probe utf8 <text>...    the runner's UTF-8 conversion of each UTF-16 text, given as hex code
//                                   units ("none" stands for no text at all)
#include "command_line.h"
#include "debug_console.h"
#include "test_log.h"

#include <cstdio>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

using quorvantis::runner::toUtf8;
using quorvantis::testing::TestLog;

namespace {

void printLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

void printVersionBlock(const wchar_t* path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data())) {
        printLine("version_block missing");
        return;
    }
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const auto* translation = static_cast<const WORD*>(value);
        wchar_t text[32];
        swprintf(text, 32, L"%04x %04x", translation[0], translation[1]);
        printLine("translation " + toUtf8(text));
    }
    if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        printLine("file_version_number " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                  std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                  std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                  std::to_string(LOWORD(fixed->dwFileVersionLS)));
    }
    for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"InternalName", L"OriginalFilename",
                               L"ProductName", L"FileVersion", L"ProductVersion"}) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + key;
        if (VerQueryValueW(block.data(), query.c_str(), &value, &length)) {
            printLine(toUtf8(key) + " " + toUtf8(static_cast<const wchar_t*>(value)));
        }
    }
}

void printEmbeddedResources(const wchar_t* path) {
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        printLine("resources missing");
        return;
    }
    if (HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
        printLine("manifest " + TestLog::hex(std::string(bytes, SizeofResource(module, manifest))));
    }
    if (HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON)) {
        // The group starts with reserved, type and count words.
        const auto* words = static_cast<const WORD*>(LockResource(LoadResource(module, group)));
        printLine("icon_group_101 " + std::to_string(words[2]));
    }
    FreeLibrary(module);
}

// Standard output goes to the new console afterwards, so the findings go to the test log.
void openConsoleAndReport() {
    TestLog::write("console_before " + std::to_string(GetConsoleWindow() != nullptr));
    quorvantis::runner::openDebugConsole();
    TestLog::write("console_after " + std::to_string(GetConsoleWindow() != nullptr));
    for (const int descriptor : {1, 2}) {
        TestLog::write("descriptor_is_console " + std::to_string(descriptor) + " " +
                       std::to_string(_isatty(descriptor) != 0));
    }
}

std::wstring fromHexCodeUnits(const wchar_t* hex) {
    std::wstring text;
    for (size_t i = 0; hex[i] != 0 && hex[i + 1] != 0 && hex[i + 2] != 0 && hex[i + 3] != 0; i += 4) {
        text += static_cast<wchar_t>(std::wcstoul(std::wstring(hex + i, 4).c_str(), nullptr, 16));
    }
    return text;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"resources") {
        printVersionBlock(argv[2]);
        printEmbeddedResources(argv[2]);
        return 0;
    }
    if (argc == 2 && std::wstring(argv[1]) == L"console") {
        openConsoleAndReport();
        return 0;
    }
    if (argc >= 2 && std::wstring(argv[1]) == L"utf8") {
        for (int i = 2; i < argc; ++i) {
            const bool none = std::wstring(argv[i]) == L"none";
            const std::wstring text = none ? std::wstring() : fromHexCodeUnits(argv[i]);
            printLine("utf8 " + TestLog::hex(toUtf8(none ? nullptr : text.c_str())));
        }
        return 0;
    }
    std::fputs("usage: windows_probe resources <exe> | console | utf8 <hex>...\n", stderr);
    return 2;
}
