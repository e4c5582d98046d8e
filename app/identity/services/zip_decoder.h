#pragma once

#include "identity/models/zip_archive.h"

#include <QByteArray>

namespace quorvantis::identity {

// Decodes a ZIP held in memory. Hostile input is expected: the entry count and the total decoded size
// are capped before anything is inflated, and an entry that inflates beyond its declared size fails.
class ZipDecoder {
public:
    struct Limits {
        qsizetype maxEntries = 10000;
        qint64 maxTotalBytes = qint64(2) << 30;
    };

    ZipDecoder() = default;
    explicit ZipDecoder(Limits limits)
        : m_limits(limits) {}

    ZipArchive decode(const QByteArray& bytes) const;

private:
    Limits m_limits;
};

} // namespace quorvantis::identity
