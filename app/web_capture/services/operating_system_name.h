#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvantis::web_capture {

// The operating system as a capture's audit records it: the platform's name, a space and the system's
// own description, with where that description was read.
struct OperatingSystemName {
    QString text;
    QString source;

    // This machine's: on Linux the PRETTY_NAME of the first os-release file found under root ("/etc",
    // then "/usr/lib"), else the kernel's name and release from uname; elsewhere the platform's version
    // text. The source names the file without root.
    static OperatingSystemName ofMachine(const QString& root = QStringLiteral("/"));
    // platform + " " + description, without the platform's name twice ("linux" and "Linux 6.1" give
    // "linux 6.1").
    static QString withPlatform(const QString& platform, const QString& description);
    // The PRETTY_NAME of an os-release file, unquoted; none when it has none or an empty one.
    static std::optional<QString> prettyNameIn(const QByteArray& osRelease);

    bool operator==(const OperatingSystemName&) const = default;
};

} // namespace quorvantis::web_capture
