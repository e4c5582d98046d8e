/*
 * Holds the explorer's records, filter and sort order, and turns them into the lists that the
 * layouts draw. A change follows one path: a method updates the fields, then emits changed, and
 * listeners read everything again through the accessors. Records come from the repository through
 * reloadProofs(), while folders come from a provider whose updates are passed on as the same
 * signal. Operations that wait are coroutines; after the wait they check a MountedGuard before
 * touching this object, which may have been destroyed meanwhile.
 */
#include "notarisation/hub/notarisation_hub_state.h"

#include "billing/billing_providers.h"
#include "navigation/navigator.h"
#include "notarisation/notarisation_providers.h"
#include "proofs/detail/show_notarisation_bundle_detail.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/widget_ref.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "widgets/text_controller.h"

#include <QWidget>
#include <algorithm>

namespace quorvantis::notarisation {

// The host becomes the QObject parent and so owns this state; it is also passed to the folder
// actions.
NotarisationHubState::NotarisationHubState(framework::state::ProviderContainer& container, QWidget& host)
    : QObject(&host)
    , m_container(container)
    , m_ref(std::make_unique<framework::state::WidgetRef>(container))
    , m_actions(container, host)
    , m_search(new framework::TextController(this)) {
    // The query is stored before the signal goes out, because listeners filter again at once and
    // would otherwise use the old text.
    connect(m_search, &framework::TextController::textChanged, this, [this](const QString& text) {
        m_filter.searchQuery = text;
        emit changed();
    });
    // Both lists passed to the listener are ignored: the signal only tells the views to call
    // folders() again.
    m_ref->listen(localFoldersProvider, [this](const std::vector<LocalDirectory>*,
                                               const std::vector<LocalDirectory>&) { emit changed(); });
}

NotarisationHubState::~NotarisationHubState() = default;

int NotarisationHubState::anchoredCount() const {
    return int(std::count_if(m_records.begin(), m_records.end(),
                             [](const NotarisationRecord& record) { return !record.isDraft(); }));
}

// Returns copies, so callers may move or keep the result. The rule selects both the filter and
// whether the sort order applies.
std::vector<NotarisationRecord> NotarisationHubState::visibleProofs(ProofRule rule) const {
    std::vector<NotarisationRecord> visible;
    std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(visible),
                 [this, rule](const NotarisationRecord& record) {
                     return rule == ProofRule::hub ? m_filter.matchesHubFilter(record)
                                                   : m_filter.matchesHubDesktopFilter(record);
                 });
    // The desktop layout has no sort: it keeps the loaded order, newest first.
    if (rule == ProofRule::hub) {
        // The comparison is strict and the sort stable, so proofs with equal timestamps keep their
        // loaded order in both directions. Timestamps 5, 9, 7 become 9, 7, 5 by default and 5, 7,
        // 9 with the oldest first.
        std::stable_sort(visible.begin(), visible.end(),
                         [this](const NotarisationRecord& a, const NotarisationRecord& b) {
                             return m_sortOldestFirst ? a.timestamp < b.timestamp : a.timestamp > b.timestamp;
                         });
    }
    return visible;
}

std::vector<LocalDirectory> NotarisationHubState::visibleFolders() const {
    std::vector<LocalDirectory> visible;
    std::copy_if(folders().begin(), folders().end(), std::back_inserter(visible),
                 [this](const LocalDirectory& folder) { return m_filter.showsFolder(folder); });
    return visible;
}

// Walks from the open folder up through its parents, inserting each at the front. For C inside B
// inside A the path grows as C, then B C, then A B C. At the root it is empty.
std::vector<LocalDirectory> NotarisationHubState::folderPath() const {
    std::vector<LocalDirectory> path;
    std::optional<QString> id = m_filter.currentFolderId;
    const std::vector<LocalDirectory>& list = folders();
    // The folder actions never make a loop; the bound keeps a damaged list from hanging the screen.
    while (id && path.size() <= list.size()) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&id](const LocalDirectory& folder) { return folder.id == *id; });
        // An unknown or empty id ends the walk, and the part of the path found so far is returned.
        if (found == list.end() || found->id.isEmpty()) {
            break;
        }
        path.insert(path.begin(), *found);
        id = found->parentId;
    }
    return path;
}

// Replaces all records at once, so references into the old list do not survive this call. It also
// ends the loading state, even when the result is empty.
void NotarisationHubState::reloadProofs() {
    m_records = LocalNotarisationsNotifier::newestFirst(
        m_container.read(notarisationRepositoryProvider)->loadNotarisations());
    m_isLoading = false;
    emit changed();
}

// Shows the stored records at once and purges afterwards, so the list does not wait for the purge.
void NotarisationHubState::reloadHub() {
    reloadProofs();
    framework::startDetached(purgeDrafts());
}

// The shared pointer keeps the repository alive across the wait. If something was purged, the
// records are read again with reloadProofs() and not reloadHub(), which would start another purge.
QCoro::Task<> NotarisationHubState::purgeDrafts() {
    const framework::MountedGuard guard(this);
    const std::shared_ptr<NotarisationRepository> repository =
        m_container.read(notarisationRepositoryProvider);
    const bool purged = co_await repository->purgeExpiredDrafts();
    if (purged && guard.mounted()) {
        reloadProofs();
    }
}

void NotarisationHubState::loadDirectories(const QString& logPrefix) const {
    m_actions.loadDirectories(logPrefix);
}

void NotarisationHubState::setCategory(const QString& category) {
    m_filter.selectedCategory = category;
    emit changed();
}

void NotarisationHubState::toggleSort() {
    m_sortOldestFirst = !m_sortOldestFirst;
    emit changed();
}

// An empty id means the root. The search text and category stay as they are.
void NotarisationHubState::openFolder(std::optional<QString> folderId) {
    m_filter.currentFolderId = std::move(folderId);
    emit changed();
}

// Goes to the root when the open folder has no parent, is not in the list, or when none is open,
// since an empty optional equals no id.
void NotarisationHubState::openParentFolder() {
    const std::vector<LocalDirectory>& list = folders();
    const auto open = std::find_if(list.begin(), list.end(), [this](const LocalDirectory& folder) {
        return folder.id == m_filter.currentFolderId;
    });
    openFolder(open == list.end() ? std::nullopt : open->parentId);
}

// The new folder is placed inside the folder that is open when this call runs, or at the root if
// none is.
QCoro::Task<bool> NotarisationHubState::createFolder(QString name, QString colorHex,
                                                     HubFolderActions::IdPrecision precision) {
    co_return co_await m_actions.createHubFolder(std::move(name), std::move(colorHex),
                                                 m_filter.currentFolderId, precision);
}

QCoro::Task<bool> NotarisationHubState::updateFolder(LocalDirectory folder, QString name, QString colorHex) {
    co_return co_await m_actions.updateHubFolder(std::move(folder), std::move(name), std::move(colorHex));
}

QCoro::Task<bool> NotarisationHubState::moveFolder(LocalDirectory folder,
                                                   std::optional<QString> destinationId) {
    co_return co_await m_actions.moveHubFolder(std::move(folder), std::move(destinationId));
}

// The callback brings memory in line with the deletion: records of the folder pass to its parent,
// and if that folder was open, the parent is opened instead. Without this the filter would still
// point at a folder that is gone. The folder parameter lives in this coroutine's frame, so the
// callback may hold it by reference during the wait.
QCoro::Task<> NotarisationHubState::deleteFolder(LocalDirectory folder, Reload reload) {
    const framework::MountedGuard guard(this);
    co_await m_actions.deleteHubFolder(folder, m_records,
                                       [this, &folder](const HubFolderActions::Deletion& deletion) {
                                           for (NotarisationRecord& record : m_records) {
                                               if (record.directoryId == folder.id) {
                                                   record.directoryId = deletion.parentId;
                                               }
                                           }
                                           if (m_filter.currentFolderId == folder.id) {
                                               m_filter.currentFolderId = deletion.parentId;
                                           }
                                       });
    if (guard.mounted()) {
        apply(reload);
    }
}

void NotarisationHubState::refreshBilling() {
    framework::startDetached(m_container.notifier(billing::billingInfoProvider).refreshBillingInfo());
}

// Does nothing if there is no navigator around the widget or no page builder is registered.
QCoro::Task<> NotarisationHubState::newNotarisation(QWidget& from, Reload reload) {
    const framework::MountedGuard guard(this);
    auto* navigator = framework::Navigator::of(&from);
    const auto& pages = m_container.read(shell::destinationPagesProvider);
    if (navigator == nullptr || !pages.newNotarisation) {
        co_return;
    }
    const QVariant result =
        co_await navigator->pushForResult(pages.newNotarisation(), QStringLiteral("/new-notarisation"));
    if (!guard.mounted()) {
        co_return;
    }
    // Other modes are applied however the page was left. hubWhenFinished needs a valid result that
    // converts to true, so a cancelled page causes no reload.
    if (reload != Reload::hubWhenFinished) {
        apply(reload);
    } else if (result.isValid() && result.toBool()) {
        reloadHub();
    }
}

QCoro::Task<> NotarisationHubState::openProof(QWidget& from, NotarisationRecord record, Reload reload) {
    const framework::MountedGuard guard(this);
    QWidget& host = *from.window();
    // Named, not temporaries of the awaited call: GCC destroys such temporaries twice.
    std::vector<LocalDirectory> known = folders();
    // The callback carries its own copy of the guard, because the detail may call it at a time
    // when this state no longer exists.
    std::function<void()> onChanged = [this, guard, reload] {
        // The detail saved, deleted or anchored the proof.
        if (guard.mounted()) {
            apply(reload);
        }
    };
    co_await proofs::showNotarisationBundleDetail(host, m_container, std::move(record), std::move(known),
                                                  std::move(onChanged));
}

// Even none emits changed, so the views redraw from memory without reading the repository.
// hubWhenFinished acts like hub here; its condition is checked earlier, in newNotarisation().
void NotarisationHubState::apply(Reload reload) {
    switch (reload) {
    case Reload::none:
        emit changed();
        break;
    case Reload::proofs:
        reloadProofs();
        break;
    case Reload::hub:
    case Reload::hubWhenFinished:
        reloadHub();
        break;
    }
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_hub_state.cpp"
