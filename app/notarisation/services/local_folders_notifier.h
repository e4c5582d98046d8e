#pragma once

#include "notarisation/models/local_directory.h"
#include "state/notifier.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

namespace quorvantis::notarisation {

// The one folder list of the signed-in user that both explorer layouts show and change: read from the
// box once per user, changed in memory at once and then written whole, so a change made in one layout
// is never lost by a later write from the other. Nothing is read or written while nobody is signed in.
class LocalFoldersNotifier : public framework::state::Notifier<std::vector<LocalDirectory>> {
public:
    // Why the stored entry could not be read, while nothing has replaced it yet.
    const std::optional<QString>& readError() const { return m_readError; }

    // Shows folders at once, then stores them for the signed-in user. A failed write puts the stored
    // list back on show before the failure reaches the caller.
    QCoro::Task<> replaceFolders(std::vector<LocalDirectory> folders);

protected:
    std::vector<LocalDirectory> build() override;

private:
    std::vector<LocalDirectory> readFor(const QString& uid);

    // The user whose list is on show; none while nobody is signed in.
    std::optional<QString> m_uid;
    bool m_read = false;
    std::vector<LocalDirectory> m_folders;
    std::optional<QString> m_unreadableText;
    std::optional<QString> m_readError;
};

} // namespace quorvantis::notarisation
