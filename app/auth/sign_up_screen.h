#pragma once

#include "localisation/localisation.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {
class AppButton;
class PhoneNumberField;
class PlainLabel;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// Creates an account from an e-mail address, a password typed twice and a mobile number. The number is
// kept as the phone waiting for the second-factor enrolment before the account is asked for, and stays
// when that fails; on success the screen closes and the screen below leads the new user on.
class SignUpScreen : public QWidget {
    Q_OBJECT

public:
    explicit SignUpScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool submitting() const { return m_submitting; }
    QCoro::Task<> submitSignUp();

private:
    // One line for each empty field the account needs, in the form's order; empty when none is.
    QString missingFields(const QString& email, const QString& password, const QString& confirmation) const;
    void leave();
    void refresh();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;

    framework::TextField* m_email;
    framework::TextField* m_password;
    framework::TextField* m_confirmation;
    framework::PhoneNumberField* m_phone;
    framework::PlainLabel* m_error;
    framework::AppButton* m_submit;

    bool m_submitting = false;
    std::optional<QString> m_errorText;
};

} // namespace quorvantis::auth
