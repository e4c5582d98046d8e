#pragma once

#include "notarisation/hub/hub_filter.h"
#include "notarisation/hub/hub_folder_actions.h"
#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quorvantis::framework {
class TextController;
}
namespace quorvantis::framework::state {
class ProviderContainer;
class WidgetRef;
} // namespace quorvantis::framework::state

namespace quorvantis::notarisation {

// What both layouts of the explorer show and change: the proofs as last loaded (newest first), the user's
// folders, the search text, the category, the date order and the open folder. The layouts only arrange
// it, so crossing the desktop width keeps all of it.
class NotarisationHubState : public QObject {
    Q_OBJECT

public:
    // Which list of proofs a layout shows: the narrow one's filter in the chosen date order, or the
    // desktop one's shorter category lists in the loaded order.
    enum class ProofRule { hub, hubDesktop };
    // What an action reloads once it is over: nothing, the proofs, the proofs and then the purge of
    // expired drafts, or that only when the new-notarisation page closed with true.
    enum class Reload { none, proofs, hub, hubWhenFinished };

    // host carries the snack bars of failed folder writes and the pages the actions open.
    NotarisationHubState(framework::state::ProviderContainer& container, QWidget& host);
    ~NotarisationHubState() override;

    const std::vector<NotarisationRecord>& records() const { return m_records; }
    const std::vector<LocalDirectory>& folders() const { return m_actions.folders(); }
    bool isLoading() const { return m_isLoading; }
    const HubFilter& filter() const { return m_filter; }
    bool sortOldestFirst() const { return m_sortOldestFirst; }
    // The search text, which the search field of each layout edits.
    framework::TextController& searchController() const { return *m_search; }

    // The proofs on the ledger, among all of them.
    int anchoredCount() const;
    std::vector<NotarisationRecord> visibleProofs(ProofRule rule) const;
    // The open folder's folders that match the search, in list order.
    std::vector<LocalDirectory> visibleFolders() const;
    // The folders from the top level down to the open one.
    std::vector<LocalDirectory> folderPath() const;

    // The proofs from the store, newest first.
    void reloadProofs();
    // reloadProofs, then the purge of expired drafts without waiting for it.
    void reloadHub();
    // Reloads the proofs when the purge removed a draft.
    QCoro::Task<> purgeDrafts();
    // Reads the folders; a stored list that cannot be read is printed after logPrefix.
    void loadDirectories(const QString& logPrefix) const;

    void setCategory(const QString& category);
    void toggleSort();
    void openFolder(std::optional<QString> folderId);
    // The open folder's parent, or the root when the open folder is gone.
    void openParentFolder();

    // Each gives false when nothing was stored (a blank name or a failed write).
    QCoro::Task<bool> createFolder(QString name, QString colorHex, HubFolderActions::IdPrecision precision);
    QCoro::Task<bool> updateFolder(LocalDirectory folder, QString name, QString colorHex);
    QCoro::Task<bool> moveFolder(LocalDirectory folder, std::optional<QString> destinationId);
    // The folder's sub-folders and proofs show in its parent at once, then are stored; reload is none or hub.
    QCoro::Task<> deleteFolder(LocalDirectory folder, Reload reload);

    void refreshBilling();
    // Pushes the new-notarisation page above from.
    QCoro::Task<> newNotarisation(QWidget& from, Reload reload);
    // The proof's detail over the window of from; each change it reports reloads as told.
    QCoro::Task<> openProof(QWidget& from, NotarisationRecord record, Reload reload);

signals:
    void changed();

private:
    void apply(Reload reload);

    framework::state::ProviderContainer& m_container;
    std::unique_ptr<framework::state::WidgetRef> m_ref;
    HubFolderActions m_actions;
    framework::TextController* m_search;
    std::vector<NotarisationRecord> m_records;
    bool m_isLoading = true;
    HubFilter m_filter;
    bool m_sortOldestFirst = false;
};

} // namespace quorvantis::notarisation
