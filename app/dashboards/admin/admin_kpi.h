#pragma once

namespace quorvantis::dashboards {

// A business figure of the overview: its title and subtitle keys and its value, already written.
struct AdminKpi {
    const char* titleKey;
    const char* subtitleKey;
    const char* value;
};

} // namespace quorvantis::dashboards
