#pragma once

#include <QtGlobal>
#include <cstring>
#include <fstream>
#include <string>

// The peak resident memory of what runs between construction and extraBytes, over what was resident before:
// the kernel's high-water mark is reset first, so the counter shows that stretch alone. Of this process,
// or of the one whose /proc folder is given.
struct PeakMemory {
    std::string proc;
    qint64 statusKiB(const char* field) const {
        std::ifstream status(proc + "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(field, 0) == 0) {
                return std::stoll(line.substr(std::strlen(field)));
            }
        }
        return 0;
    }

    qint64 residentBefore;
    explicit PeakMemory(std::string procFolder = "/proc/self/")
        : proc(std::move(procFolder)) {
        std::ofstream(proc + "clear_refs") << "5";
        residentBefore = statusKiB("VmRSS:");
    }
    qint64 extraBytes() const { return (statusKiB("VmHWM:") - residentBefore) * 1024; }
};
