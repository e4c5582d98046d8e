#pragma once

#include "state/notifier.h"
#include "web_capture/models/web_constat.h"

#include <vector>

namespace quorvantis::web_capture {

// The captures the hub lists, newest first. Saves do not refresh it: whoever saves reloads it when the
// screens must follow.
class LocalWebConstatsNotifier : public framework::state::Notifier<std::vector<WebConstat>> {
public:
    void reload();

protected:
    std::vector<WebConstat> build() override;
};

} // namespace quorvantis::web_capture
