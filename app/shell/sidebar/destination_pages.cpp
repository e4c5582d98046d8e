/*
 * Maps sidebar indices to page factories and supplies a complete set of factories that build
 * placeholder screens. A factory does its work only when called, so the e-mail and the
 * administrator flag are those of the moment a page opens, not of the moment the set was made. The
 * localisation is held by reference throughout and must outlive the set and its copies.
 */
#include "shell/sidebar/destination_pages.h"

#include "settings/app_settings.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/placeholder_screen.h"
#include "shell/sidebar/sidebar_entry.h"

namespace quorvantis::shell {

// The pointer leads into this object and is valid only as long as it lives. A non-null result can
// still be an empty function, so callers have to test both. Referral, help and newNotarisation
// have no index here and are reached through their members.
const DestinationPages::PageFactory* DestinationPages::forIndex(int index) const {
    switch (index) {
    case SidebarEntry::cockpit:
        return &home;
    case SidebarEntry::notarisationHub:
        return &notarisationHub;
    case SidebarEntry::workspaceHub:
        return &workspaceHub;
    case SidebarEntry::blockchainVerifier:
        return &audit;
    case SidebarEntry::hashVerifier:
        return &hashVerifier;
    case SidebarEntry::billing:
        return &billing;
    case SidebarEntry::localVault:
        return &localVault;
    case SidebarEntry::adminDashboard:
        return &adminDashboard;
    default:
        return nullptr;
    }
}

DestinationPages DestinationPages::placeholders(const framework::Localisation& localisation,
                                                std::function<QString()> userEmail) {
    // The verifiers never show the administrator's entry; the administrator's dashboard always does,
    // under the administrator's address.
    enum class Admin { asSignedIn, never, always };
    // Makes a factory for one index. userEmail is copied into it, so the factory does not depend
    // on the caller's function object.
    const auto destination = [&localisation, userEmail](int index, Admin admin) -> PageFactory {
        return [&localisation, userEmail, index, admin] {
            // Called on every build, even where the result is replaced below, so userEmail must
            // hold a function: calling an empty one throws.
            QString email = userEmail();
            bool isAdmin = DesktopSidebar::isAdministrator(email);
            if (admin == Admin::never) {
                isAdmin = false;
            } else if (admin == Admin::always) {
                email = QString::fromLatin1(framework::settings::kAdministratorEmail);
                isAdmin = true;
            }
            // The dereference relies on the index having a row in the SidebarEntry table, which
            // holds for the eight indices used below.
            return new PlaceholderScreen(localisation, *SidebarEntry::ofIndex(index), email, isAdmin);
        };
    };
    const auto onTop = [&localisation](const SidebarEntry& entry) -> PageFactory {
        // Keeping a reference to the entry is enough because the entries passed below live in the
        // static table.
        return [&localisation, &entry] {
            return new PlaceholderScreen(localisation, entry);
        };
    };
    DestinationPages pages;
    pages.home = destination(SidebarEntry::cockpit, Admin::asSignedIn);
    pages.notarisationHub = destination(SidebarEntry::notarisationHub, Admin::asSignedIn);
    pages.workspaceHub = destination(SidebarEntry::workspaceHub, Admin::asSignedIn);
    pages.audit = destination(SidebarEntry::blockchainVerifier, Admin::never);
    pages.hashVerifier = destination(SidebarEntry::hashVerifier, Admin::never);
    pages.billing = destination(SidebarEntry::billing, Admin::asSignedIn);
    pages.localVault = destination(SidebarEntry::localVault, Admin::asSignedIn);
    pages.adminDashboard = destination(SidebarEntry::adminDashboard, Admin::always);
    pages.referral = onTop(SidebarEntry::referral());
    pages.helpSupport = onTop(SidebarEntry::helpSupport());
    pages.newNotarisation = onTop(*SidebarEntry::ofIndex(SidebarEntry::notarisationHub));
    return pages;
}

} // namespace quorvantis::shell
