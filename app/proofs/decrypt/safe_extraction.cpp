#include "proofs/decrypt/safe_extraction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace quorvantis::proofs {

namespace {

enum class Written { saved, refused, failed };

bool isDeviceName(const QString& segment) {
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]|CONIN\\$|CONOUT\\$)$"),
        QRegularExpression::CaseInsensitiveOption);
    // "CON.txt" names the device as well.
    return device.match(segment.section(u'.', 0, 0).trimmed()).hasMatch();
}

bool isDrive(const QString& segment) {
    return segment.size() >= 2 && segment[1] == u':' && segment[0].isLetter() && segment[0].unicode() < 0x80;
}

bool hasControlCharacter(const QString& segment) {
    return std::any_of(segment.begin(), segment.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// The file's folder inside root, created as needed, or none when a link or a file stands on the way.
std::optional<QString> folderFor(const QString& root, const QStringList& segments, QString& failure) {
    QString current = root;
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const QString next = current + u'/' + segments[i];
        const QFileInfo info(next);
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            return std::nullopt;
        }
        // By its whole path: QDir reads a name that starts with ':' as a resource, which mkdir would
        // create in the working directory instead.
        if (!info.exists() && !QDir().mkdir(next)) {
            failure = QStringLiteral("Impossible de créer le dossier ") + next;
            return std::nullopt;
        }
        current = next;
    }
    // Checked after the fact as well: the folder the file goes into resolves inside root.
    const QString canonical = QFileInfo(current).canonicalFilePath();
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    if (canonical != root && !canonical.startsWith(inside)) {
        return std::nullopt;
    }
    return current;
}

// landed holds the paths this extraction wrote: "a\\b" after "a/b" would replace that file's bytes.
Written writeOne(const QString& root, const QString& name, const QByteArray& bytes, QSet<QString>& landed,
                 QString& failure) {
    const std::optional<QStringList> segments = SafeExtraction::safeSegments(name);
    if (!segments || landed.contains(segments->join(u'/'))) {
        return Written::refused;
    }
    const std::optional<QString> folder = folderFor(root, *segments, failure);
    if (!folder) {
        return failure.isEmpty() ? Written::refused : Written::failed;
    }
    const QString path = *folder + u'/' + segments->back();
    const QFileInfo target(path);
    // A link in the file's place would send the bytes wherever it points.
    if (target.isSymLink() || target.isDir()) {
        return Written::refused;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        failure = file.errorString();
        file.cancelWriting();
        return Written::failed;
    }
    landed.insert(segments->join(u'/'));
    return Written::saved;
}

} // namespace

std::optional<QStringList> SafeExtraction::safeSegments(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) {
        return std::nullopt;
    }
    QString unified = name;
    unified.replace(u'\\', u'/');
    const QStringList segments = unified.split(u'/');
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") ||
            isDrive(segment) || isDeviceName(segment) || hasControlCharacter(segment)) {
            return std::nullopt;
        }
    }
    return segments;
}

SafeExtraction::Outcome SafeExtraction::extract(const QString& folder, const QStringList& names,
                                                const QHash<QString, QByteArray>& files) {
    Outcome outcome;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        outcome.failure = QStringLiteral("Dossier introuvable : ") + folder;
        return outcome;
    }
    QStringList order;
    QSet<QString> listed;
    for (const QString& name : names) {
        if (files.contains(name) && !listed.contains(name)) {
            order.append(name);
            listed.insert(name);
        }
    }
    QStringList rest;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (!listed.contains(it.key())) {
            rest.append(it.key());
        }
    }
    rest.sort();
    order.append(rest);

    QSet<QString> landed;
    for (const QString& name : order) {
        QString failure;
        switch (writeOne(root, name, files.value(name), landed, failure)) {
        case Written::saved:
            ++outcome.savedCount;
            break;
        case Written::refused:
            ++outcome.refusedCount;
            break;
        case Written::failed:
            outcome.failure = failure;
            return outcome;
        }
    }
    return outcome;
}

} // namespace quorvantis::proofs
