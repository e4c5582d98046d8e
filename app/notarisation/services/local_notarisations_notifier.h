#pragma once

#include "notarisation/models/notarisation_record.h"
#include "state/notifier.h"

#include <QCoroTask>
#include <vector>

namespace quorvantis::notarisation {

// The local proofs as the screens see them, newest first. Saves do not refresh it: the code that saves
// reloads it when the screens must follow.
class LocalNotarisationsNotifier : public framework::state::Notifier<std::vector<NotarisationRecord>> {
public:
    void reloadNotarisations();
    // Brings the timestamps that arrived meanwhile into the stored proofs; reloads when any came.
    QCoro::Task<> catchUpPendingTimestamps();

    static std::vector<NotarisationRecord> newestFirst(std::vector<NotarisationRecord> records);

protected:
    std::vector<NotarisationRecord> build() override;
};

} // namespace quorvantis::notarisation
