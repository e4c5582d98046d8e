#pragma once

#include "billing/billing_info.h"
#include "state/async_value.h"
#include "state/widget_ref.h"

#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

class HomeStorageCard;
class HomeUserStates;

// The home of a window narrower than 1024 px: an app bar with the product's name, the language menu and
// the help page over one column of the security state, the referral entry, the capture modes, the
// shortcuts, the credits and storage, the local vault and, for the administrator, the dashboard.
// Runs the start-of-home tasks after its first frame.
class HomeMobileLayout : public QWidget {
    Q_OBJECT

public:
    explicit HomeMobileLayout(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    QToolButton* languageButton() const { return m_languageButton; }
    HomeStorageCard* storageCard() const { return m_storage; }

    // The language menu's entries, in order: the code and its label with the country's flag.
    struct LanguageEntry {
        const char* code;
        const char* label;
    };
    static const std::array<LanguageEntry, 10>& languageEntries();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* topBar();
    QWidget* column();
    QWidget* header();
    QWidget* securityCard();
    QWidget* referralTile();
    QWidget* captureModes();
    // The explorer's shortcuts: the proofs, the workspaces and the two verifiers.
    QWidget* shortcuts();
    QWidget* storage();
    QWidget* offlineSecurity();
    QWidget* administration();
    void showUser(const QString& email);
    void showBilling(const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& billing);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    QToolButton* m_languageButton = nullptr;
    QLabel* m_email = nullptr;
    QProgressBar* m_storageLoading = nullptr;
    QWidget* m_storageError = nullptr;
    HomeStorageCard* m_storage = nullptr;
    QWidget* m_administration = nullptr;
    HomeUserStates* m_states = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::dashboards
