#pragma once

class QWidget;

namespace quorvantis::shell {

class DesktopSidebar;

// Moves from the sidebar's host (context is a widget inside it) to the destination of index: nothing
// for the host's own index; the cockpit with every other screen removed from the navigation stack;
// 1 to 6 in place of the host (5 only while billing is enabled); 7 likewise, only for the
// administrator's sidebar; nothing for any other index. The pages come from destinationPagesProvider
// of context's root scope; outside a navigator nothing happens.
void navigateToDestination(const DesktopSidebar& sidebar, QWidget& context, int index);

// A page's back arrow: the screen under context's when there is one, else the cockpit alone.
void goBackOrHome(QWidget& context);

// Open their page above the screen of context, so that closing it returns there.
void openReferral(QWidget& context);
void openHelpSupport(QWidget& context);
// The hash verifier's page above the screen of context (a shortcut of the narrow home).
void openHashVerifier(QWidget& context);
// The billing destination's page above the screen of context (a recharge button), while billing is enabled.
void openBilling(QWidget& context);

} // namespace quorvantis::shell
