#pragma once

#include "auth_failure.h"
#include "localisation/localisation.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {
class AppButton;
class CircularProgressIndicator;
class LongPressFrame;
class PlainLabel;
class SmsCodeFields;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// Completes a sign-in that the backend answered with a second-factor challenge: it has the SMS code
// sent when it opens, checks the six characters the user types, signs in with the backend's custom
// token, unlocks the session and closes.
class MfaVerificationScreen : public QWidget {
    Q_OBJECT

public:
    MfaVerificationScreen(framework::state::ProviderContainer& container, AuthFailure challenge,
                          QWidget* parent = nullptr);

private:
    void setUp();
    QCoro::Task<> send();
    QCoro::Task<> verify();
    void copyDetails();
    void refresh();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    AuthFailure m_challenge;

    framework::SmsCodeFields* m_code;
    framework::PlainLabel* m_error;
    framework::LongPressFrame* m_detailsBox;
    framework::PlainLabel* m_details;
    framework::AppButton* m_verify;
    framework::AppButton* m_resend;
    framework::CircularProgressIndicator* m_progress;

    std::optional<QString> m_verificationId;
    bool m_loading = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_technicalDetails;
};

} // namespace quorvantis::auth
