#pragma once

#include <QWidget>
#include <memory>

class QHBoxLayout;
class QLabel;

namespace quorvantis::framework {
class Localisation;
class ProgressButton;
namespace state {
class ProviderContainer;
class WidgetRef;
} // namespace state
} // namespace quorvantis::framework

namespace quorvantis::shell {
class DesktopSidebar;
}

namespace quorvantis::vault {

class VaultSession;
class VaultTabs;

// The vault in a window at least 1024 px wide: the sidebar on the vault's entry, a header whose badge and
// synchronisation work before the gate, and the two tabs behind the gate.
class LocalVaultDesktopLayout : public QWidget {
    Q_OBJECT

public:
    // Given the screen's session, the layout shares its state with the narrow one.
    explicit LocalVaultDesktopLayout(framework::state::ProviderContainer& container,
                                     std::shared_ptr<VaultSession> session = {}, QWidget* parent = nullptr);
    ~LocalVaultDesktopLayout() override;

    VaultTabs* tabs() const { return m_tabs; }
    shell::DesktopSidebar* sidebar() const { return m_sidebar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showUser(const QString& email);
    void renderHeader();

    const framework::Localisation& m_localisation;
    std::unique_ptr<framework::state::WidgetRef> m_ref;
    QHBoxLayout* m_row;
    shell::DesktopSidebar* m_sidebar = nullptr;
    VaultTabs* m_tabs = nullptr;
    QLabel* m_badge = nullptr;
    framework::ProgressButton* m_sync = nullptr;
};

} // namespace quorvantis::vault
