#pragma once

#include "verification/audit_screen_state.h"

#include <QWidget>

class QToolButton;

namespace quorvantis::framework {
class FileSelector;
class PrintingClient;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {
class ResponsiveLayout;
}

namespace quorvantis::verification {

class AuditPage;

// The universal verifier: from 1024 px the sidebar (item 3) beside the page at most 800 px wide, below
// that a top bar (back, and once the ledger answered a new search) above the page. Both forms show the
// one state, which lives as long as the screen.
class AuditScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSidebarIndex = 3;
    static constexpr int kPageMaxWidth = 800;

    // The gateway, the localisation, the file dialog and the PDF pages come from the container.
    AuditScreen(framework::state::ProviderContainer& container, const QString& userEmail,
                AuditScreenState::Pause pause = {}, QWidget* parent = nullptr);

    AuditScreenState& state() const { return *m_state; }
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }
    AuditPage* desktopPage() const { return m_desktopPage; }
    AuditPage* mobilePage() const { return m_mobilePage; }

private:
    QWidget* mobileFrame(framework::FileSelector& fileSelector, framework::PrintingClient& printing);
    QWidget* desktopFrame(const framework::Localisation& localisation, framework::FileSelector& fileSelector,
                          framework::PrintingClient& printing, const QString& userEmail);
    void updateBar();

    AuditScreenState* m_state;
    shell::ResponsiveLayout* m_responsive = nullptr;
    AuditPage* m_desktopPage = nullptr;
    AuditPage* m_mobilePage = nullptr;
    QToolButton* m_refresh = nullptr;
};

} // namespace quorvantis::verification
