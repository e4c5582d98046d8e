#include "public_verifier_page_provider.h"

#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "shell/sidebar/placeholder_screen.h"
#include "shell/sidebar/sidebar_entry.h"

namespace quorvantis::auth {

namespace {

// The verifier as a page on top of the login screen: the sidebar's name for it, no sidebar of its own.
constexpr shell::SidebarEntry kPublicVerifier{
    shell::SidebarEntry::onTop, framework::translationKey("ui.desktop_sidebar.verifier_blockchain"),
    shell::SidebarGlyph::blockchainVerifier, "/audit"};

} // namespace

const framework::state::Provider<framework::Navigator::PageFactory> publicVerifierPageProvider(
    "publicVerifierPageProvider", [](framework::state::Ref& ref) -> framework::Navigator::PageFactory {
        const framework::Localisation* localisation = ref.read(framework::localisationProvider);
        return [localisation]() -> QWidget* {
            return new shell::PlaceholderScreen(*localisation, kPublicVerifier);
        };
    });

} // namespace quorvantis::auth
