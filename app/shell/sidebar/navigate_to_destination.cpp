/*
 * Carries out the sidebar's and the pages' navigation requests. Each request finds the navigator
 * and the page factories from a widget of the current screen, checks that the move is allowed and
 * that the factory is filled, and only then builds the page. The page is then pushed on top, put
 * in place of the current one, or left as the only one on the stack. A request that cannot be met
 * ends silently, with the stack as it was.
 */
#include "shell/sidebar/navigate_to_destination.h"

#include "navigation/navigator.h"
#include "shell/sidebar/billing_enabled.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"

#include <optional>

namespace quorvantis::shell {

namespace {

// Both pointers are borrowed for the length of one request and are looked up afresh for the next.
struct Place {
    framework::Navigator* navigator;
    const DestinationPages* pages;
};

// Gives a place only when both the navigator and the container are found, so callers need a single
// test before using either pointer.
std::optional<Place> placeOf(const QWidget& context) {
    auto* navigator = framework::Navigator::of(&context);
    auto* container = framework::state::ProviderContainer::of(&context);
    if (navigator == nullptr || container == nullptr) {
        return std::nullopt;
    }
    return Place{navigator, &container->read(destinationPagesProvider)};
}

// The page is named by a pointer to a member, which lets one function serve several factories. An
// empty factory is skipped, since calling it would throw.
void openOnTop(QWidget& context, const DestinationPages::PageFactory DestinationPages::*page,
               const SidebarEntry& entry) {
    const auto place = placeOf(context);
    if (place && place->pages->*page) {
        place->navigator->push((place->pages->*page)(), QString::fromLatin1(entry.route));
    }
}

} // namespace

void goBackOrHome(QWidget& context) {
    const auto place = placeOf(context);
    if (!place) {
        return;
    }
    if (place->navigator->canPop()) {
        place->navigator->pop();
    } else if (place->pages->home) {
        // The predicate chooses which routes to keep; answering false for every one leaves the new
        // home page alone on the stack.
        place->navigator->pushAndRemoveUntil(place->pages->home(), QStringLiteral("/home"),
                                             [](const framework::Navigator::Route&) { return false; });
    }
}

// The checks that need no navigator come first, and the page is built last, so a refused move
// leaves no ownerless widget behind.
void navigateToDestination(const DesktopSidebar& sidebar, QWidget& context, int index) {
    if (index == sidebar.selectedIndex()) {
        return;
    }
    const SidebarEntry* entry = SidebarEntry::ofIndex(index);
    if (entry == nullptr || (index == SidebarEntry::billing && !billingEnabled) ||
        (index == SidebarEntry::adminDashboard && !sidebar.isAdmin())) {
        return;
    }
    const auto place = placeOf(context);
    if (!place) {
        return;
    }
    const DestinationPages::PageFactory* factory = place->pages->forIndex(index);
    // The pointer itself cannot be null here: an index that ofIndex accepted is one of the eight
    // that forIndex handles. What is tested is whether the function it points to has been filled.
    if (!*factory) {
        return;
    }
    QWidget* page = (*factory)();
    const QString route = QString::fromLatin1(entry->route);
    if (index == SidebarEntry::cockpit) {
        place->navigator->pushAndRemoveUntil(page, route,
                                             [](const framework::Navigator::Route&) { return false; });
    } else {
        // Replacing keeps the stack's depth, so moving between destinations does not pile up
        // screens for the back arrow to go through.
        place->navigator->replace(page, route);
    }
}

void openReferral(QWidget& context) {
    openOnTop(context, &DestinationPages::referral, SidebarEntry::referral());
}

void openHelpSupport(QWidget& context) {
    openOnTop(context, &DestinationPages::helpSupport, SidebarEntry::helpSupport());
}

void openHashVerifier(QWidget& context) {
    // Uses the same factory as the sidebar's own entry, but pushes the page, so the current screen
    // stays beneath it.
    openOnTop(context, &DestinationPages::hashVerifier, *SidebarEntry::ofIndex(SidebarEntry::hashVerifier));
}

void openBilling(QWidget& context) {
    if (billingEnabled) {
        openOnTop(context, &DestinationPages::billing, *SidebarEntry::ofIndex(SidebarEntry::billing));
    }
}

} // namespace quorvantis::shell
