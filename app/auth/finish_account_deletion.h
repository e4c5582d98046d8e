#pragma once

#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

namespace quorvantis::auth {

// What follows a deletion the backend accepted: the local data of the user still signed in here is wiped
// (the box entries and cached archives, then the document store's cache of the user), then the session ends
// through the auth controller whatever the wipe did. True when the wipe removed everything.
QCoro::Task<bool> finishAccountDeletion(framework::state::ProviderContainer& container,
                                        QString documentsFolder);

} // namespace quorvantis::auth
