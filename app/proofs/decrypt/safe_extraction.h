#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::proofs {

// Writes decrypted files into a chosen folder. The names come from archives made elsewhere, so each is
// read as a relative path ("/" and "\" both separate) and refused when it could land anywhere else or
// mean something else to the system: absolute, a drive, "..", ".", an empty segment, a device name, a
// control character, a symbolic link on the way or in place of the file, a path an earlier name of the
// same extraction already wrote. Sub-folders are created; existing files are replaced whole.
class SafeExtraction {
public:
    struct Outcome {
        int savedCount = 0;
        int refusedCount = 0;
        // The write that failed and stopped the extraction; the files written before it stay.
        std::optional<QString> failure;
    };

    // The names in order, each once, then any file the list does not name.
    static Outcome extract(const QString& folder, const QStringList& names,
                           const QHash<QString, QByteArray>& files);
    // The segments of a name that may be written, none for a refused one.
    static std::optional<QStringList> safeSegments(const QString& name);
};

} // namespace quorvantis::proofs
