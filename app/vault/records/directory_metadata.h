#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace quorvantis::vault {

// The decrypted content of one cloud folder.
struct DirectoryMetadata {
    static constexpr char kDefaultColour[] = "#557A61";

    QString name;
    QString colorHex = QString::fromLatin1(kDefaultColour);
    // The fingerprints of the proofs in the folder.
    QStringList bundleIds;

    // Absent or null keys take their defaults; a "name" or "colorHex" that is not a text, or a "bundleIds"
    // that is not a list of texts, fails with a type error.
    static DirectoryMetadata fromMap(const nlohmann::ordered_json& map);
    // "name", "colorHex", "bundleIds", in this order.
    nlohmann::ordered_json toMap() const;
    QString toJson() const;

    bool operator==(const DirectoryMetadata&) const = default;
};

} // namespace quorvantis::vault
