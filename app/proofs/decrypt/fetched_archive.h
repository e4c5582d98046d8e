#pragma once

#include <QByteArray>
#include <optional>

namespace quorvantis::proofs {

// An encrypted archive as a source gave it, with its SHA-256 when it was hashed as it arrived.
struct FetchedArchive {
    QByteArray bytes;
    std::optional<QByteArray> sha256;
};

} // namespace quorvantis::proofs
