#pragma once

#include "shell/sidebar/sidebar_glyph.h"

#include <array>

namespace quorvantis::shell {

// One entry of the desktop sidebar: its destination index, its text, its icon and the route of the
// page it opens.
struct SidebarEntry {
    // The destinations by index; referral and help have none: they open their page on top.
    enum Index : int {
        onTop = -1,
        cockpit = 0,
        notarisationHub = 1,
        workspaceHub = 2,
        blockchainVerifier = 3,
        hashVerifier = 4,
        billing = 5,
        localVault = 6,
        adminDashboard = 7,
    };

    int index;
    const char* labelKey;
    SidebarGlyph glyph;
    const char* route;

    // Every entry in the sidebar's order: 0 to 6, referral, help, then the administrator's 7.
    static const std::array<SidebarEntry, 10>& all();
    // The entry of a destination index; null for an index without one.
    static const SidebarEntry* ofIndex(int index);
    static const SidebarEntry& referral();
    static const SidebarEntry& helpSupport();
};

} // namespace quorvantis::shell
