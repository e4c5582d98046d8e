#pragma once

#include "hosted/hosted_service_error.h"
#include "localisation/localisation.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class QGraphicsOpacityEffect;
class QStackedWidget;

namespace quorvantis::framework {
class AppButton;
class PhoneNumberField;
class PlainLabel;
class ProgressButton;
class SmsCodeFields;
} // namespace quorvantis::framework

namespace quorvantis::auth {

class EmailVerificationScreen;

// Makes the signed-in user enrol a mobile phone as the second factor: the e-mail verification until the
// address is verified, then the number, then the six characters of the SMS code. Success unlocks the
// session and has the enrolled check recomputed; the screen that shows this one then moves on.
class MfaEnrollmentScreen : public QWidget {
    Q_OBJECT

public:
    enum class Step { phoneInput, codeVerification };

    // pendingPhone: the number kept from sign-up ("+" dialling code and national number); with one, its
    // code is requested right after the first frame.
    MfaEnrollmentScreen(framework::state::ProviderContainer& container, std::optional<QString> pendingPhone,
                        QWidget* parent = nullptr);

    Step step() const { return m_step; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPhoneStep();
    QWidget* buildCodeStep();
    void onEmailVerified();

    QCoro::Task<> send();
    void onSendFailed(const framework::HostedServiceError& error);
    QCoro::Task<> reauthenticate();
    QCoro::Task<> showSessionExpired();
    QCoro::Task<> verify();
    QCoro::Task<> cancel();

    void setStep(Step step);
    void setLoading(bool loading);
    void setError(std::optional<QString> error);
    void refresh();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    std::optional<QString> m_pendingPhone;

    QStackedWidget* m_views = nullptr;
    EmailVerificationScreen* m_emailView = nullptr;
    QStackedWidget* m_steps = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    framework::PhoneNumberField* m_phone = nullptr;
    framework::SmsCodeFields* m_code = nullptr;
    framework::PlainLabel* m_phoneError = nullptr;
    framework::PlainLabel* m_codeError = nullptr;
    framework::PlainLabel* m_codeSentTo = nullptr;
    framework::ProgressButton* m_send = nullptr;
    framework::ProgressButton* m_verify = nullptr;

    Step m_step = Step::phoneInput;
    std::optional<QString> m_error;
    bool m_loading = false;
    std::optional<QString> m_verificationId;
    bool m_emailVerified = false;
    bool m_reauthenticationTried = false;
    bool m_shown = false;
};

} // namespace quorvantis::auth
