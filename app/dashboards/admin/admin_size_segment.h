#pragma once

namespace quorvantis::dashboards {

// A share of the deposits by size: its label key and its share, 0 to 1.
struct AdminSizeSegment {
    const char* labelKey;
    double share;
};

} // namespace quorvantis::dashboards
