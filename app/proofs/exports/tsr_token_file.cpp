#include "proofs/exports/tsr_token_file.h"

#include "errors/app_exception.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvantis::proofs {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw framework::AppException(what + QStringLiteral(" : ") +
                                  QString::fromLocal8Bit(std::strerror(errno)));
}

// The user's own folder, made when missing; anything else under that name is refused, not repaired.
QString privateFolder(const QString& temporaryFolder) {
    const QByteArray path = QFile::encodeName(
        QDir(temporaryFolder).absoluteFilePath(QStringLiteral("quorvantis-tokens-%1").arg(geteuid())));
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        fail(QStringLiteral("Dossier temporaire inaccessible"));
    }
    struct stat info = {};
    if (lstat(path.constData(), &info) != 0) {
        fail(QStringLiteral("Dossier temporaire inaccessible"));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 0077) != 0) {
        throw framework::AppException(QStringLiteral("Dossier temporaire non privé : ") +
                                      QFile::decodeName(path));
    }
    return QFile::decodeName(path);
}

} // namespace

QString TsrTokenFile::fileName(const QString& fileHash) {
    return QStringLiteral("quorvantis_") + fileHash.left(8) + QStringLiteral(".tsr");
}

QString TsrTokenFile::write(const QString& fileHash, const QByteArray& token,
                            const QString& temporaryFolder) {
    const QString path = privateFolder(temporaryFolder) + u'/' + fileName(fileHash);
    const QByteArray native = QFile::encodeName(path);
    // Removing first replaces whatever is there (a link included) instead of writing through it.
    if (unlink(native.constData()) != 0 && errno != ENOENT) {
        fail(QStringLiteral("Jeton précédent impossible à remplacer"));
    }
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(QStringLiteral("Écriture du jeton impossible"));
    }
    qsizetype written = 0;
    while (written < token.size()) {
        const ssize_t count =
            ::write(fd, token.constData() + written, static_cast<size_t>(token.size() - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            const int error = errno;
            close(fd);
            unlink(native.constData());
            errno = error;
            fail(QStringLiteral("Écriture du jeton impossible"));
        }
        written += count;
    }
    if (close(fd) != 0) {
        unlink(native.constData());
        fail(QStringLiteral("Écriture du jeton impossible"));
    }
    return path;
}

} // namespace quorvantis::proofs
