#pragma once

#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::notarisation {

class LocalFoldersNotifier;

// The folder operations the explorer's layouts start, on the user's one shared folder list. A failed write
// is shown in a red snack bar over the host, and the list on show is the stored one again.
class HubFolderActions {
public:
    // Folder ids: microseconds on the narrow layout, milliseconds on the desktop one.
    enum class IdPrecision { microseconds, milliseconds };

    HubFolderActions(framework::state::ProviderContainer& container, QWidget& host);

    // Prints why the stored list could not be read, after the layout's prefix.
    void loadDirectories(const QString& logPrefix) const;
    const std::vector<LocalDirectory>& folders() const;

    // Each gives false when nothing was stored (a blank name or a failed write).
    QCoro::Task<bool> createHubFolder(QString name, QString colorHex, std::optional<QString> parentId,
                                      IdPrecision precision);
    QCoro::Task<bool> updateHubFolder(LocalDirectory folder, QString name, QString colorHex);
    QCoro::Task<bool> moveHubFolder(LocalDirectory folder, std::optional<QString> destinationId);

    struct Deletion {
        // Where the folder's children and proofs went (none: the root).
        std::optional<QString> parentId;
        // The proofs that moved, as they were saved.
        std::vector<NotarisationRecord> movedProofs;
        bool stored = false;
    };
    // Removes the folder, stores the list, then saves each of its proofs in its parent, one after the other.
    // onRemoved runs before the list on show loses the folder, so the layout can move its own view first.
    QCoro::Task<Deletion> deleteHubFolder(LocalDirectory folder, std::vector<NotarisationRecord> records,
                                          std::function<void(const Deletion&)> onRemoved);

private:
    QCoro::Task<bool> store(std::vector<LocalDirectory> folders);
    void showFailure(const std::exception& error);

    framework::state::ProviderContainer& m_container;
    QPointer<QWidget> m_host;
};

} // namespace quorvantis::notarisation
