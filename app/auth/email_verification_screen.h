#pragma once

#include "hosted/action_code_settings.h"
#include "localisation/localisation.h"
#include "state/provider_container.h"
#include "state/widget_ref.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

namespace quorvantis::framework {
class PlainLabel;
class AppButton;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// The first step of the second-factor enrolment: it sends the hosted authentication's verification
// e-mail when it opens, then lets the user confirm after following the link, send the e-mail again, or
// cancel. It knows nothing of the enrolment; the enrolment screen gives the two callbacks.
class EmailVerificationScreen : public QWidget {
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    // What the e-mail's link leads to: the service's web page, and how the mobile apps may open it.
    static framework::ActionCodeSettings actionCodeSettings();

    EmailVerificationScreen(framework::state::ProviderContainer& container, Callback onVerified,
                            Callback onCancel, QWidget* parent = nullptr);

    QCoro::Task<> sendVerificationEmail();
    QCoro::Task<> checkEmailVerified();

private:
    void setSending(bool sending);
    void showSnackBar(const QString& message);
    // The "erreur" snack bar with the failure's text form.
    void showFailure(const QString& failure);

    framework::state::ProviderContainer& m_container;
    framework::state::WidgetRef m_ref;
    const framework::Localisation& m_localisation;
    Callback m_onVerified;
    Callback m_onCancel;
    framework::PlainLabel* m_text;
    framework::AppButton* m_resend;
    bool m_sending = false;
};

} // namespace quorvantis::auth
