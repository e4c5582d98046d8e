#pragma once

#include "shell/help/faq_item.h"

#include <QCoroTask>
#include <QList>

namespace quorvantis::framework::documents {
class FirebaseFirestore;
}

namespace quorvantis::shell {

// The published questions of the collection "faq" that have a question and an answer in French (or
// English), by ordre ascending; items of the same ordre keep the store's order. One read, no live
// updates; a failed query or an "ordre" that is no number fails the whole load.
QCoro::Task<QList<FaqItem>> loadFaqItems(framework::documents::FirebaseFirestore& store);

} // namespace quorvantis::shell
