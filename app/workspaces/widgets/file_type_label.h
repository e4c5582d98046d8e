#pragma once

#include <QString>

namespace quorvantis::workspaces {

// The kind of a shared proof's original file by the extension after its last ".", in French as the
// details show it whatever the language: "Inconnu" for no name, "Fichier" for no extension, the
// extension in upper case for one the table does not know.
QString fileTypeLabel(const QString& fileName);

} // namespace quorvantis::workspaces
