// Decrypted files written into a chosen folder under names from elsewhere (one name per input line, at
// most four): nothing lands outside the folder, each file written is where its name says with its own
// bytes, and no file of the same extraction replaces another.
#include "fuzz_input.h"
#include "proofs/decrypt/safe_extraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvantis;
using proofs::SafeExtraction;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList names;
    QHash<QString, QByteArray> files;
    for (const QByteArray& line : fuzz::bytesOf(data, size).split('\n')) {
        const QString name = QString::fromUtf8(line);
        if (names.size() == 4) {
            break;
        }
        if (!files.contains(name)) {
            files.insert(name, QByteArray::number(names.size()));
            names.append(name);
        }
    }

    // In memory where the system has it: each write is synced to disk, which would cost most of the run.
    static const QTemporaryDir parent(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/safe_extraction_fuzzer-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/safe_extraction_fuzzer-XXXXXX"));
    const QString folder = parent.path() + QStringLiteral("/inside");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const SafeExtraction::Outcome outcome = SafeExtraction::extract(folder, names, files);
    fuzz::require(QDir(parent.path())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) ==
                      QStringList{QStringLiteral("inside")},
                  "nothing is written outside the folder");
    int written = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        fuzz::require(file.open(QIODevice::ReadOnly), "a written file reads back");
        bool isIndex = false;
        const qsizetype index = file.readAll().toLongLong(&isIndex);
        fuzz::require(isIndex && index >= 0 && index < names.size(),
                      "a written file holds bytes it was given");
        const QString relative = QDir(folder).relativeFilePath(path);
        fuzz::require(QString(names[index]).replace(u'\\', u'/') == relative,
                      "each file lands where its name says");
        ++written;
    }
    fuzz::require(written == outcome.savedCount, "no file of the extraction replaces another");
    fuzz::require(outcome.failure || outcome.savedCount + outcome.refusedCount == names.size(),
                  "without a failure, every name is saved or refused");
    return 0;
}
