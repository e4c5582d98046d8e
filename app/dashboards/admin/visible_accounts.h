#pragma once

#include "dashboards/admin/admin_account.h"

#include <QString>
#include <span>
#include <vector>

namespace quorvantis::dashboards {

// The accounts whose lower-cased address holds the lower-cased query, of the plan filter ("all" keeps
// every plan), in the order of sortKey ("date_desc", "date_asc", "email_asc", "email_desc",
// "balance_desc", "storage_desc", "price_desc"; any other keeps the list's). The sort is stable and
// addresses compare by UTF-16 code units. The result points at the records of accounts.
std::vector<AdminAccount*> visibleAccounts(std::span<AdminAccount> accounts, const QString& query,
                                           const QString& filter, const QString& sortKey);

} // namespace quorvantis::dashboards
