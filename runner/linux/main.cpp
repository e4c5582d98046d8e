// quorvantis on Linux: hosts the application module in one top-level window.
#include "engine_host_window.h"

#include <QApplication>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Every argument after the program name goes to the module untouched; Qt sees none of them.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("com.quorvantis"));
    QApplication::setApplicationName(QStringLiteral("quorvantis"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0+334"));

    auto project = quorvantis::EngineProject::fromDataFolder("data");
    project.entrypointArguments = arguments;

    quorvantis::runner::EngineHostWindow window(project);
    if (!window.createWindow(QStringLiteral("quorvantis"), QPoint(10, 10), QSize(1280, 720))) {
        return 1;
    }
    window.setQuitWhenClosed(true);
    return QApplication::exec();
}
