#pragma once

#include "identity/models/zip_entry.h"
#include "verification/archive_entry_kind.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvantis::framework {
class Localisation;
class PrintingClient;
} // namespace quorvantis::framework

namespace quorvantis::verification {

// The content of one entry's preview sheet: its name and size, copy (text only), save and close, and the
// body by kind: the image, the PDF's pages, the text (JSON re-indented), or a notice for bytes that are
// not UTF-8.
class ArchiveEntryPreviewSheet : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> close;
        // Called after close.
        std::function<void()> save;
        std::function<void(const QString& text)> copy;
    };

    ArchiveEntryPreviewSheet(const framework::Localisation& localisation, framework::PrintingClient& printing,
                             identity::ZipEntry entry, ArchiveEntryKind kind, const QString& sizeText,
                             Actions actions, QWidget* parent = nullptr);
};

// Opens the sheet of entry over host: 80 % of its height, draggable between 50 % and 95 %, closed when
// dragged lower. Completes when the sheet closes.
QCoro::Task<> showArchiveEntryPreview(QWidget& host, const framework::Localisation& localisation,
                                      framework::PrintingClient& printing, identity::ZipEntry entry,
                                      std::function<void(identity::ZipEntry)> save);

} // namespace quorvantis::verification
