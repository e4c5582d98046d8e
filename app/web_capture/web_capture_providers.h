#pragma once

#include "state/notifier_provider.h"
#include "state/provider.h"
#include "web_capture/services/local_web_constats_notifier.h"
#include "web_capture/services/web_constat_service.h"

#include <memory>

namespace quorvantis::web_capture {

// The one service of the web captures, rebuilt when the box store changes.
extern const framework::state::Provider<std::shared_ptr<WebConstatService>> webConstatServiceProvider;
// The captures the hub lists.
extern const framework::state::NotifierProvider<LocalWebConstatsNotifier> localWebConstatsProvider;

} // namespace quorvantis::web_capture
