/*
 * Resolves each folder through QStandardPaths and passes it through existingFolder, so callers
 * receive a path that exists or an AppException.
 */
#include "folders/app_folders.h"

#include "errors/app_exception.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvantis::framework {

namespace {

constexpr char kDocumentsFolderName[] = "documents";

QString existingFolder(const QString& path) {
    // Qt returns an empty path when it can determine no location; mkpath creates missing parents
    // and also succeeds when the folder is already there.
    if (path.isEmpty() || !QDir().mkpath(path)) {
        throw AppException(QStringLiteral("Dossier de l'application introuvable : %1").arg(path));
    }
    return path;
}

} // namespace

QString AppFolders::documents() {
    return existingFolder(QDir(applicationSupport()).filePath(QString::fromLatin1(kDocumentsFolderName)));
}

QString AppFolders::applicationSupport() {
    return existingFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppFolders::temporary() {
    return existingFolder(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

} // namespace quorvantis::framework
