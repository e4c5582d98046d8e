#pragma once

#include "navigation/navigator.h"

#include <QString>
#include <functional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

// What the desktop sidebar opens: one page factory per destination (by sidebar index) and for the two
// pages it opens on top. The module fills them as the subsystems land; until then a destination's
// factory builds a PlaceholderScreen.
struct DestinationPages {
    using PageFactory = framework::Navigator::PageFactory;

    PageFactory home;            // 0, the cockpit
    PageFactory notarisationHub; // 1
    PageFactory workspaceHub;    // 2
    PageFactory audit;           // 3, the blockchain verifier
    PageFactory hashVerifier;    // 4
    PageFactory billing;         // 5
    PageFactory localVault;      // 6
    PageFactory adminDashboard;  // 7
    PageFactory referral;        // on top
    PageFactory helpSupport;     // on top
    PageFactory newNotarisation; // on top: the guards of the field-capture screens and onboarding open it

    // The factory of a destination index (0 to 7), or null for any other.
    const PageFactory* forIndex(int index) const;

    // Every page a PlaceholderScreen in localisation's language. The destinations host the sidebar at their
    // index with the e-mail that userEmail gives when the page is built; the administrator's with the
    // administrator address; referral and help are pages with a way back.
    static DestinationPages placeholders(const framework::Localisation& localisation,
                                         std::function<QString()> userEmail);
};

} // namespace quorvantis::shell
