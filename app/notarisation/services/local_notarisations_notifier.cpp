#include "notarisation/services/local_notarisations_notifier.h"

#include "notarisation/notarisation_providers.h"

#include <algorithm>

namespace quorvantis::notarisation {

std::vector<NotarisationRecord>
LocalNotarisationsNotifier::newestFirst(std::vector<NotarisationRecord> records) {
    std::stable_sort(
        records.begin(), records.end(),
        [](const NotarisationRecord& a, const NotarisationRecord& b) { return a.timestamp > b.timestamp; });
    return records;
}

std::vector<NotarisationRecord> LocalNotarisationsNotifier::build() {
    return newestFirst(ref().watch(notarisationRepositoryProvider)->loadNotarisations());
}

void LocalNotarisationsNotifier::reloadNotarisations() {
    setState(newestFirst(ref().read(notarisationRepositoryProvider)->loadNotarisations()));
}

QCoro::Task<> LocalNotarisationsNotifier::catchUpPendingTimestamps() {
    const auto self = retain();
    const std::shared_ptr<NotarisationRepository> repository = ref().read(notarisationRepositoryProvider);
    const int merged = co_await repository->refreshPendingTimestamps();
    if (merged > 0 && mounted()) {
        reloadNotarisations();
    }
}

} // namespace quorvantis::notarisation
