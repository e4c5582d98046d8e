// quorvantis on Windows: hosts the application module in one top-level window.
#include "command_line.h"
#include "debug_console.h"
#include "engine_host_window.h"

#include <string>
#include <windows.h>
// objbase.h builds on the declarations of windows.h.
#include <objbase.h>

namespace {

// The engine takes UTF-8 paths; they stay relative so that the folder beside the executable is used.
quorvantis::EngineProject projectFromDataFolder(const std::wstring& dataFolder) {
    using quorvantis::runner::toUtf8;
    quorvantis::EngineProject project;
    project.assetsPath = toUtf8((dataFolder + L"\\assets").c_str());
    project.icuDataPath = toUtf8((dataFolder + L"\\icudtl.dat").c_str());
    project.modulePath = toUtf8((dataFolder + L"\\app.so").c_str());
    return project;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        quorvantis::runner::openDebugConsole();
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    quorvantis::EngineProject project = projectFromDataFolder(L"data");
    project.entrypointArguments = quorvantis::runner::readCommandLineArguments();

    quorvantis::runner::EngineHostWindow window(project);
    if (!window.createWindow(L"quorvantis", POINT{10, 10}, SIZE{1280, 720})) {
        return EXIT_FAILURE;
    }
    window.setQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
