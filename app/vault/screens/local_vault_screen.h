#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>

class QStackedLayout;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::vault {

class LocalVaultDesktopLayout;
class VaultSession;
class VaultTabs;

// The user's vault: local proofs with their passwords, the recovery phrase, the cloud backup and the
// account. From a window width of 1024 px it shows a desktop layout made afresh (and locked) each time
// the window crosses that width; below, its own layout with its own state.
class LocalVaultScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int desktopMinimumWidth = 1024;

    explicit LocalVaultScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
    ~LocalVaultScreen() override;

    VaultTabs* tabs() const { return m_tabs; }
    LocalVaultDesktopLayout* desktopLayout() const { return m_desktop; }
    bool showsDesktop() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseLayout();
    void back();
    QCoro::Task<> signOut();

    framework::state::ProviderContainer& m_container;
    QStackedLayout* m_stack;
    QWidget* m_own;
    VaultTabs* m_tabs;
    // One state for both layouts; the wide one, once made, stays for the screen's life.
    std::shared_ptr<VaultSession> m_session;
    LocalVaultDesktopLayout* m_desktop = nullptr;
};

} // namespace quorvantis::vault
