// Decrypted files written into a chosen folder under names from elsewhere (one name per input line, at
// most four): nothing lands outside the folder, each file written is where its name says with its own
// bytes, and no file of the same extraction replaces another.
#include "fuzz_input.h"
#include "proofs/decrypt/safe_extraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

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
    // The folder is cleared and walked with std::filesystem, which reads each entry once: Qt's iterators
    // cost as much again as the extraction itself.
    static const QTemporaryDir parent(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/safe_extraction_fuzzer-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/safe_extraction_fuzzer-XXXXXX"));
    static const std::filesystem::path parentPath = parent.path().toStdString();
    static const std::filesystem::path folderPath = parentPath / "inside";
    std::filesystem::remove_all(folderPath);
    std::filesystem::create_directory(folderPath);
    const QString folder = QString::fromStdString(folderPath.string());
    const SafeExtraction::Outcome outcome = SafeExtraction::extract(folder, names, files);
    std::filesystem::directory_iterator beside(parentPath);
    fuzz::require(beside != std::filesystem::directory_iterator() && beside->path() == folderPath &&
                      ++beside == std::filesystem::directory_iterator(),
                  "nothing is written outside the folder");
    int written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folderPath)) {
        if (entry.is_directory() && !entry.is_symlink()) {
            continue;
        }
        QFile file(QString::fromStdString(entry.path().string()));
        fuzz::require(file.open(QIODevice::ReadOnly), "a written file reads back");
        bool isIndex = false;
        const qsizetype index = file.readAll().toLongLong(&isIndex);
        fuzz::require(isIndex && index >= 0 && index < names.size(),
                      "a written file holds bytes it was given");
        const QString relative =
            QString::fromStdString(entry.path().lexically_relative(folderPath).generic_string());
        fuzz::require(QString(names[index]).replace(u'\\', u'/') == relative,
                      "each file lands where its name says");
        ++written;
    }
    fuzz::require(written == outcome.savedCount, "no file of the extraction replaces another");
    fuzz::require(outcome.failure || outcome.savedCount + outcome.refusedCount == names.size(),
                  "without a failure, every name is saved or refused");
    return 0;
}
