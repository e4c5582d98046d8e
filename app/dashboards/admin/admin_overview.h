#pragma once

#include "dashboards/admin/admin_kpi.h"
#include "dashboards/admin/admin_proof_type.h"
#include "dashboards/admin/admin_size_segment.h"

#include <array>

namespace quorvantis::dashboards {

// The business figures of the dashboard, four of each in the order they are shown.
struct AdminOverview {
    std::array<AdminKpi, 4> kpis;
    std::array<AdminSizeSegment, 4> sizeSegments;
    std::array<AdminProofType, 4> proofTypes;
};

} // namespace quorvantis::dashboards
