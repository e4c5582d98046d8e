#pragma once

#include "shell/help/faq_item.h"
#include "state/future_provider.h"

#include <QList>

namespace quorvantis::shell {

// The FAQ items to show: loaded when first watched and kept for the run, also after the FAQ screen
// closes; loaded again only when invalidated.
extern const framework::state::FutureProvider<QList<FaqItem>> faqProvider;

} // namespace quorvantis::shell
