#pragma once

#include "identity/models/zip_entry.h"
#include "platform/save_file_request.h"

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
// Offers the request's bytes through the save dialog, with the same failure snack bar.
QCoro::Task<> saveShowingFailure(QWidget& host, framework::FileSelector& fileSelector,
                                 const framework::Localisation& localisation,
                                 framework::SaveFileRequest request);

} // namespace quorvantis::verification
