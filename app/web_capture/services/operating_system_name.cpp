/*
 * Finds a readable name for the running system and notes where it came from. ofMachine tries the
 * sources in order, prettyNameIn extracts and unquotes the name, and withPlatform joins it to the
 * platform's name.
 */
#include "web_capture/services/operating_system_name.h"

#include "settings/app_settings.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace quorvantis::web_capture {

namespace {

// A shell-style value of os-release(5): quoted with " or ', backslash escapes inside double quotes.
QString unquoted(const QString& value) {
    // A value without a matching pair of quotes is returned as it stands; the length check keeps a
    // single quote character from being its own partner.
    if (value.size() < 2 || (value.front() != u'"' && value.front() != u'\'') ||
        value.back() != value.front()) {
        return value;
    }
    const QString inner = value.mid(1, value.size() - 2);
    if (value.front() == u'\'') {
        return inner;
    }
    QString text;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // Skips the backslash and keeps the next character; a lone backslash at the end stays.
        if (inner[i] == u'\\' && i + 1 < inner.size()) {
            ++i;
        }
        text.append(inner[i]);
    }
    return text;
}

} // namespace

OperatingSystemName OperatingSystemName::ofMachine(const QString& root) {
    const QString platform = QString::fromLatin1(framework::settings::kPlatformName);
#ifdef Q_OS_LINUX
    for (const QString& file : {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        // The leading slash is dropped because QDir::filePath returns an absolute path unchanged,
        // which would bypass root.
        QFile release(QDir(root).filePath(file.mid(1)));
        if (!release.open(QIODevice::ReadOnly)) {
            continue;
        }
        // A file without a usable name does not end the search; the next one is tried.
        if (const std::optional<QString> pretty = prettyNameIn(release.readAll())) {
            return {withPlatform(platform, *pretty), file + QStringLiteral(" (PRETTY_NAME)")};
        }
    }
    return {withPlatform(platform, QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion()),
            QStringLiteral("uname")};
#else
    Q_UNUSED(root);
    return {withPlatform(platform, QSysInfo::prettyProductName()), QStringLiteral("RtlGetVersion")};
#endif
}

QString OperatingSystemName::withPlatform(const QString& platform, const QString& description) {
    const QString trimmed = description.trimmed();
    if (trimmed.compare(platform, Qt::CaseInsensitive) == 0) {
        return platform;
    }
    // The space in the comparison keeps longer words whole: with platform "linux", "Linuxmint 21"
    // becomes "linux Linuxmint 21".
    if (trimmed.startsWith(platform + u' ', Qt::CaseInsensitive)) {
        return platform + trimmed.mid(platform.size());
    }
    return platform + u' ' + trimmed;
}

std::optional<QString> OperatingSystemName::prettyNameIn(const QByteArray& osRelease) {
    static const QString key = QStringLiteral("PRETTY_NAME=");
    for (const QString& line : QString::fromUtf8(osRelease).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(key)) {
            const QString name = unquoted(trimmed.mid(key.size())).trimmed();
            // The first matching line decides, even when its value is empty.
            return name.isEmpty() ? std::nullopt : std::optional(name);
        }
    }
    return std::nullopt;
}

} // namespace quorvantis::web_capture
