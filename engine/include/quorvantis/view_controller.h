/*
 * Gives the runner a C++ owner for an engine built through the C interface. A project description
 * is filled in first, usually from a data folder, and the wrapper's constructor flattens it into
 * the C struct for one create call. Failure throws nothing: the held pointer stays empty, and
 * callers learn of it when the engine or view handle comes back null.
 */
#pragma once

#include "quorvantis/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvantis {

// What the engine runs, in the runner's terms: UTF-8 paths relative to the executable's folder.
struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string modulePath;
    std::string entrypoint; // empty: the module's default entry point
    std::vector<std::string> entrypointArguments;
    int32_t preferenceA = 0;
    int32_t preferenceB = 0;

    // Derives three paths from one folder: "data" gives "data/assets", "data/icudtl.dat" and
    // "data/app.so". The entry point stays empty and the preferences stay 0 unless the caller sets
    // them afterwards.
    static EngineProject fromDataFolder(const std::string& dataFolder) {
        EngineProject project;
        project.assetsPath = dataFolder + "/assets";
        project.icuDataPath = dataFolder + "/icudtl.dat";
        project.modulePath = dataFolder + "/app.so";
        return project;
    }
};

// Owns one view controller (and through it the engine and the view).
class ViewController {
public:
    ViewController(int width, int height, const EngineProject& project) {
        std::vector<const char*> argv;
        argv.reserve(project.entrypointArguments.size());
        for (const auto& argument : project.entrypointArguments) {
            argv.push_back(argument.c_str());
        }
        // The struct and argv only borrow the project's strings, which must therefore stay
        // unchanged until the create call returns. The engine copies the arguments it keeps.
        const QvEngineProject raw{sizeof(QvEngineProject),
                                  project.assetsPath.c_str(),
                                  project.icuDataPath.c_str(),
                                  project.modulePath.c_str(),
                                  project.entrypoint.c_str(),
                                  static_cast<int>(argv.size()),
                                  argv.data(),
                                  project.preferenceA,
                                  project.preferenceB};
        m_controller.reset(QvViewControllerCreate(width, height, &raw));
    }

    QvEngineRef engine() const {
        return m_controller ? QvViewControllerGetEngine(m_controller.get()) : nullptr;
    }
    QvViewRef view() const { return m_controller ? QvViewControllerGetView(m_controller.get()) : nullptr; }
    // Needs no null check here because the C function ignores a null controller.
    void forceRedraw() const { QvViewControllerForceRedraw(m_controller.get()); }
    bool handleTopLevelWindowProc(void* window, unsigned int message, uintptr_t wparam, intptr_t lparam,
                                  intptr_t* result) const {
        return m_controller && QvViewControllerHandleTopLevelWindowProc(m_controller.get(), window, message,
                                                                        wparam, lparam, result);
    }

private:
    struct Deleter {
        void operator()(QvViewControllerRef controller) const { QvViewControllerDestroy(controller); }
    };
    // The unique_ptr makes the wrapper move-only, so a controller is destroyed once.
    std::unique_ptr<QvViewController, Deleter> m_controller;
};

} // namespace quorvantis
