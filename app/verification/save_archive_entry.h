#pragma once

#include "identity/models/zip_entry.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quorvantis::framework {
class FileSelector;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::verification {

// The file name offered for an entry: "/" becomes "_", and so does every character other than letters,
// digits, ".", "_", "-" and spaces; a leading dot becomes "_" too, so the file is never hidden.
QString suggestedEntryName(const QString& entryName);

// Offers the entry's bytes through the save dialog. Nothing follows a save or a cancel; a failure shows a
// red snack bar over host while host is shown.
QCoro::Task<> saveArchiveEntry(QWidget& host, framework::FileSelector& fileSelector,
                               const framework::Localisation& localisation, identity::ZipEntry entry);

} // namespace quorvantis::verification
