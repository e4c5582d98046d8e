#include "folders/app_folders.h"

#include "errors/app_exception.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvantis::framework {

namespace {

QString existingFolder(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir().mkpath(path)) {
        throw AppException(QStringLiteral("Dossier de l'application introuvable : %1").arg(path));
    }
    return path;
}

} // namespace

QString AppFolders::documents() {
    return existingFolder(QStandardPaths::AppLocalDataLocation);
}

QString AppFolders::applicationSupport() {
    return existingFolder(QStandardPaths::AppDataLocation);
}

QString AppFolders::temporary() {
    return existingFolder(QStandardPaths::TempLocation);
}

} // namespace quorvantis::framework
