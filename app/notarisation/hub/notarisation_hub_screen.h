#pragma once

#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}
namespace quorvantis::shell {
class ResponsiveLayout;
}

namespace quorvantis::notarisation {

class NotarisationHubDesktopLayout;
class NotarisationHubMobileLayout;
class NotarisationHubState;

// The notarisation explorer: the user's proofs with statistics, search, folder navigation, category
// chips and the local folders, in one state that NotarisationHubMobileLayout shows below 1024 px of
// width and NotarisationHubDesktopLayout from there. Its set-up (load, purge of drafts, folders) runs at
// any width, and every return to the foreground purges expired drafts again.
class NotarisationHubScreen : public QWidget {
    Q_OBJECT

public:
    explicit NotarisationHubScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
    ~NotarisationHubScreen() override;

    NotarisationHubState& state() const { return *m_state; }
    NotarisationHubMobileLayout* mobileLayout() const { return m_mobile; }
    NotarisationHubDesktopLayout* desktopLayout() const { return m_desktop; }
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

private:
    NotarisationHubState* m_state;
    NotarisationHubMobileLayout* m_mobile;
    NotarisationHubDesktopLayout* m_desktop;
    shell::ResponsiveLayout* m_responsive;
};

} // namespace quorvantis::notarisation
