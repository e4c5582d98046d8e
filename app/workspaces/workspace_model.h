#pragma once

#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// A shared workspace as its members list it: its id and its decrypted name, none when the name does not
// decrypt under the member's key.
struct WorkspaceModel {
    QString id;
    std::optional<QString> name;

    bool operator==(const WorkspaceModel&) const = default;
};

} // namespace quorvantis::workspaces
