#pragma once

#include <QString>
#include <array>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// The texts of a proof tile and of the category chips in the explorer.
struct ProofTileLabels {
    // The category chips' identifiers, in their order.
    static constexpr std::array<const char*, 5> categories{"all", "photo", "video", "audio", "document"};
    // "ui.proof_category." + the identifier.
    static QString categoryLabel(const framework::Localisation& localisation, const QString& category);

    // "ui.file_size." + b, kb, mb or gb with the number in the interface language: whole below a megabyte,
    // one decimal from there (dropped when it is 0); 1024 GB and more stay in gigabytes.
    static QString localizedFileSize(const framework::Localisation& localisation, qint64 bytes);
    // One credit per started 30 MiB of the encrypted archive, at least one, and " QRV".
    static QString proofCostLabel(qint64 fileSize);
    // Hours and minutes left of a draft's 48 hours, or "expiré" once they are over.
    static QString draftExpiryLabel(const framework::Localisation& localisation, qint64 timestamp,
                                    qint64 now);
};

} // namespace quorvantis::notarisation
