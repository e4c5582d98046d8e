#pragma once

#include "dashboards/admin/admin_account.h"
#include "dashboards/admin/admin_accounts_section.h"
#include "dashboards/admin/admin_verification_result.h"
#include "hosted/hosted_user.h"
#include "state/async_value.h"
#include "state/widget_ref.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

class AdminReverificationPage;

// The administrator's dashboard of business figures and customer accounts. Every build applies its own
// gate: only the signed-in administrator, with a verified address, who gave a code that the backend
// accepted on this screen sees the dashboard; everyone else gets the restricted page. Its state lives
// as long as the screen.
class AdminDashboardScreen : public QWidget {
    Q_OBJECT

public:
    enum class View { waiting, error, restricted, reverification, dashboard };

    explicit AdminDashboardScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    // The localisation key of the message under the code field, or nothing when text is acceptable.
    static std::optional<QString> validateAdminCode(const std::optional<QString>& text);
    // The confirm button: validates the field, then asks the backend.
    QCoro::Task<> confirmAdminCode();
    // The narrow layout's lock: asks for a code again, with an empty field.
    void lockAdminSession();
    // "obtenir_un_code_de_secours": the backend mails a backup code.
    QCoro::Task<> requestBackupCode();

    View view() const { return m_view; }
    bool isWideLayout() const { return m_isWideLayout; }
    bool isVerified() const { return m_isVerified; }
    bool isCodeRejected() const { return m_isCodeRejected; }
    bool isVerifying() const { return m_verifying; }
    std::vector<AdminAccount>& accounts() { return m_accounts; }
    QWidget* currentView() const { return m_current; }
    AdminReverificationPage* reverificationPage() const;
    AdminAccountsSection* accountsSection() const { return m_section; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using AuthState = framework::state::AsyncValue<std::optional<framework::HostedUser>>;

    void followUser(const AuthState& state);
    void rebuild();
    // Replaces the shown view by widget.
    void place(QWidget* widget, View view);
    QWidget* waitingView();
    QWidget* errorView(const QString& text);
    QWidget* restrictedView();
    QWidget* reverificationView(const QString& email);
    QWidget* dashboardFrame();
    QWidget* dashboardBody();
    void showAccounts();
    void showReverification();
    void goBack();
    void applyVerification(const AdminVerificationResult& result);
    // The signed-in administrator with a verified address, or nothing.
    std::optional<framework::HostedUser> administrator() const;

    framework::state::ProviderContainer& m_container;
    framework::state::WidgetRef m_ref;
    const framework::Localisation& m_localisation;
    AuthState m_auth = AuthState::loading();

    bool m_isWideLayout = false;
    bool m_isVerified = false;
    bool m_isCodeRejected = false;
    QString m_code;
    std::optional<QString> m_validationKey;
    QString m_accountSearch;
    QString m_planFilter = QStringLiteral("all");
    QString m_sortKey = QStringLiteral("date_desc");
    std::vector<AdminAccount> m_accounts;

    // The backend's answers: a red line, a lock until a time, and a refusal of the administrator.
    QString m_status;
    std::optional<QDeadlineTimer> m_lockedUntil;
    QTimer m_unlock;
    bool m_notAdministrator = false;
    bool m_verifying = false;
    bool m_sendingBackupCode = false;
    // The user the state belongs to; a change resets the verification and starts a new generation, so
    // that a reply for an earlier session, even of the same user, is dropped.
    QString m_uid;
    int m_userGeneration = 0;

    View m_view = View::waiting;
    QString m_viewKey;
    QWidget* m_current = nullptr;
    QPointer<AdminAccountsSection> m_section;
};

} // namespace quorvantis::dashboards
