/*
 * Writes bytes to a fixed-name file in a per-user temporary folder, using POSIX calls so that
 * permissions and link handling are settled when the file is created. write has privateFolder
 * create or check the folder, then removes an earlier file, creates a new one and fills it. A
 * failing step throws AppException, and a partly written file is removed before that.
 */
#include "proofs/exports/private_temporary_file.h"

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

// Reads errno, so it must be called before anything else can overwrite the failing call's value.
[[noreturn]] void fail(const QString& what) {
    throw framework::AppException(what + QStringLiteral(" : ") +
                                  QString::fromLocal8Bit(std::strerror(errno)));
}

// The user's own folder, made when missing; anything else under that name is refused, not repaired.
QString privateFolder(const QString& temporaryFolder, const QString& purpose) {
    // With purpose "certificates" and user id 1000 the folder is "quorvantis-certificates-1000",
    // so users sharing one temporary folder get separate names.
    const QByteArray path = QFile::encodeName(
        QDir(temporaryFolder)
            .absoluteFilePath(QStringLiteral("quorvantis-%1-%2").arg(purpose).arg(geteuid())));
    // EEXIST is accepted because the folder may remain from an earlier call; the checks below
    // decide whether it can be used.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        fail(QStringLiteral("Dossier temporaire inaccessible"));
    }
    struct stat info = {};
    // Unlike stat, lstat does not follow a link, so a link to a folder fails the S_ISDIR test
    // below instead of passing as its target.
    if (lstat(path.constData(), &info) != 0) {
        fail(QStringLiteral("Dossier temporaire inaccessible"));
    }
    // The mask 0077 covers all group and other bits: mode 0700 passes, 0750 is refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 0077) != 0) {
        throw framework::AppException(QStringLiteral("Dossier temporaire non privé : ") +
                                      QFile::decodeName(path));
    }
    return QFile::decodeName(path);
}

} // namespace

QString PrivateTemporaryFile::write(const QString& temporaryFolder, const QString& purpose,
                                    const QString& fileName, const QByteArray& bytes) {
    const QString path = privateFolder(temporaryFolder, purpose) + u'/' + fileName;
    const QByteArray native = QFile::encodeName(path);
    // Removing first replaces whatever is there (a link included) instead of writing through it.
    if (unlink(native.constData()) != 0 && errno != ENOENT) {
        fail(QStringLiteral("Fichier précédent impossible à remplacer"));
    }
    // O_EXCL makes this fail if something has appeared under the name since the unlink.
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(QStringLiteral("Écriture du fichier temporaire impossible"));
    }
    qsizetype written = 0;
    // A single write may take fewer bytes than asked, so each round continues at the offset
    // reached. Empty input skips the loop and leaves an empty file.
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        // Interrupted by a signal before a byte was written: try again from the same offset.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // close and unlink may change errno, so the cause is saved and put back for fail.
            const int error = errno;
            close(fd);
            unlink(native.constData());
            errno = error;
            fail(QStringLiteral("Écriture du fichier temporaire impossible"));
        }
        written += count;
    }
    // Some file systems report a write error only on close, so its result counts as part of the
    // write.
    if (close(fd) != 0) {
        unlink(native.constData());
        fail(QStringLiteral("Écriture du fichier temporaire impossible"));
    }
    return path;
}

} // namespace quorvantis::proofs
