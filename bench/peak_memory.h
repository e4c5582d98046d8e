#pragma once

#include <QtGlobal>
#include <cstring>
#include <fstream>
#include <string>

// The peak resident memory of what runs between construction and extraBytes, over what was resident before:
// the kernel's high-water mark is reset first, so the counter shows that stretch alone.
struct PeakMemory {
    static qint64 statusKiB(const char* field) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(field, 0) == 0) {
                return std::stoll(line.substr(std::strlen(field)));
            }
        }
        return 0;
    }

    qint64 residentBefore;
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        residentBefore = statusKiB("VmRSS:");
    }
    qint64 extraBytes() const { return (statusKiB("VmHWM:") - residentBefore) * 1024; }
};
