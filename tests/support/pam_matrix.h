#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

namespace quorvantis::testing {

// A PAM of the test's own under pam_wrapper (LD_PRELOAD of libpam_wrapper.so and PAM_WRAPPER=1, which
// scripts/test gives the tests labelled pam): the service "quorvantis" over pam_matrix in a temporary
// folder, with a password file the test writes. pam_wrapper reads the folder at the process's first PAM
// call, so it is made before that; pam_matrix reads the password file at every call.
class PamMatrix {
public:
    // Whether this process runs under pam_wrapper.
    static bool active() {
        return qEnvironmentVariable("PAM_WRAPPER") == QLatin1String("1") &&
               qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("libpam_wrapper"));
    }

    static QString sessionUser() {
        const passwd* entry = getpwuid(getuid());
        return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
    }

    // withService false: neither "quorvantis" nor "other", so PAM has no policy for the service at all.
    explicit PamMatrix(bool withService = true) {
        const QString services = m_folder.filePath(QStringLiteral("services"));
        QDir().mkpath(services);
        if (withService) {
            const QString module = QFileInfo(qEnvironmentVariable("LD_PRELOAD")).absolutePath() +
                                   QStringLiteral("/pam_wrapper/pam_matrix.so passdb=") + passwordFile();
            QFile file(services + QStringLiteral("/quorvantis"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QStringLiteral("auth required %1\naccount required %1\n").arg(module).toUtf8());
            }
        }
        qputenv("PAM_WRAPPER_SERVICE_DIR", services.toLocal8Bit());
        forgetUsers();
    }

    // The session's user has this password for the service.
    void setPassword(const QString& password) {
        write(sessionUser() + QLatin1Char(':') + password + QStringLiteral(":quorvantis\n"));
    }
    // pam_matrix knows nobody but a stranger.
    void forgetUsers() { write(QStringLiteral("personne-d-autre:x:quorvantis\n")); }

private:
    QString passwordFile() const { return m_folder.filePath(QStringLiteral("passdb")); }
    void write(const QString& text) const {
        QFile file(passwordFile());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(text.toUtf8());
        }
    }

    QTemporaryDir m_folder;
};

} // namespace quorvantis::testing
