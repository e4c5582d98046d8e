#pragma once

#include "notarisation/models/anchoring_type.h"
#include "notarisation/models/hardware_seal.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// What the new-notarisation screen hands to the pipeline.
struct NotarisationInput {
    // The chosen files' paths, in the order of choice; at least one.
    QStringList files;
    QString title;
    QString description;
    // The single file's base name, or "archive_" + milliseconds + ".zip" for several.
    QString fileName;
    AnchoringType anchoringType = AnchoringType::proofOnly;
    QString password;
    // Further "metadata.json" entries; a key already there keeps its place and takes this value.
    nlohmann::ordered_json extraEntries = nlohmann::ordered_json::object();
    std::optional<HardwareSeal> seal;
    // Skips the anchoring and keeps a local draft.
    bool saveAsDraft = false;
    QString recoveryPhrase;
};

} // namespace quorvantis::notarisation
