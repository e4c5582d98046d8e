#include "verification/services/format_file_size.h"

namespace quorvantis::verification {

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * 1024;

} // namespace

QString formatFileSize(qint64 bytes) {
    // QString::number writes with the C locale: a point whatever the interface language.
    if (bytes < kKiB) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    if (bytes < kMiB) {
        return QString::number(double(bytes) / double(kKiB), 'f', 1) + QStringLiteral(" Ko");
    }
    return QString::number(double(bytes) / double(kMiB), 'f', 2) + QStringLiteral(" Mo");
}

} // namespace quorvantis::verification
