/*
 * Holds the constant table behind the sidebar: for each entry its index, label key, glyph and
 * route, in the order the rows appear. Lookups return pointers or references into this one table,
 * so they stay valid for the whole run and two results can be compared by address.
 */
#include "shell/sidebar/sidebar_entry.h"

#include "localisation/translation_key.h"

namespace quorvantis::shell {

namespace {

using framework::translationKey;

// These are positions in kEntries, counted from 0, not sidebar indices. A row inserted or moved
// above them shifts both, and they must be changed with it.
constexpr std::size_t kReferral = 7;
constexpr std::size_t kHelpSupport = 8;

// Position and index differ towards the end: the administrator's row is at position 9 because
// referral and help stand before it, while its index is adminDashboard. Rows are therefore found
// by their index field, not by subscript.
constexpr std::array<SidebarEntry, 10> kEntries{{
    {SidebarEntry::cockpit, translationKey("ui.desktop_sidebar.cockpit"), SidebarGlyph::cockpit, "/home"},
    {SidebarEntry::notarisationHub, translationKey("ui.desktop_sidebar.explorateur_zk"),
     SidebarGlyph::explorer, "/notarisations"},
    {SidebarEntry::workspaceHub, translationKey("ui.desktop_sidebar.espaces_collaboratifs"),
     SidebarGlyph::workspaces, "/workspaces"},
    {SidebarEntry::blockchainVerifier, translationKey("ui.desktop_sidebar.verifier_blockchain"),
     SidebarGlyph::blockchainVerifier, "/audit"},
    {SidebarEntry::hashVerifier, translationKey("ui.desktop_sidebar.verificateur_de_hash"),
     SidebarGlyph::hashVerifier, "/hash-verifier"},
    {SidebarEntry::billing, translationKey("ui.desktop_sidebar.abonnement"), SidebarGlyph::billing,
     "/billing"},
    {SidebarEntry::localVault, translationKey("ui.desktop_sidebar.coffre_fort_local"),
     SidebarGlyph::localVault, "/local-vault"},
    {SidebarEntry::onTop, translationKey("ui.desktop_sidebar.parrainage"), SidebarGlyph::referral,
     "/referral"},
    {SidebarEntry::onTop, translationKey("ui.desktop_sidebar.aide_et_support"), SidebarGlyph::helpSupport,
     "/help"},
    {SidebarEntry::adminDashboard, translationKey("ui.desktop_sidebar.zk_admin_dashboard"),
     SidebarGlyph::adminDashboard, "/admin"},
}};

} // namespace

const std::array<SidebarEntry, 10>& SidebarEntry::all() {
    return kEntries;
}

// onTop is refused first because two rows carry it and a search would return referral for both.
// Any other index without a row also gives null.
const SidebarEntry* SidebarEntry::ofIndex(int index) {
    if (index == onTop) {
        return nullptr;
    }
    for (const SidebarEntry& entry : kEntries) {
        if (entry.index == index) {
            return &entry;
        }
    }
    return nullptr;
}

const SidebarEntry& SidebarEntry::referral() {
    return kEntries[kReferral];
}

const SidebarEntry& SidebarEntry::helpSupport() {
    return kEntries[kHelpSupport];
}

} // namespace quorvantis::shell
