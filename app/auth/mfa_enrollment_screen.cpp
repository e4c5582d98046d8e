/*
 * Takes a signed-in user through adding a phone as second factor: an e-mail confirmation first if
 * the address is unverified, then a phone step and a code step. The service answers send through
 * callbacks; the one for success stores m_verificationId, which verify needs along with the typed
 * code. A failed send can lead to reauthenticate, which calls send again, or to a sign-out. A
 * verified code updates the session providers and leaves navigation to others. Both steps share
 * m_loading and m_error, whose setters redraw through refresh.
 */
#include "mfa_enrollment_screen.h"

#include "auth_controller.h"
#include "auth_error_text.h"
#include "auth_providers.h"
#include "email_verification_screen.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "mfa_service_providers.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "session_expired_dialog.h"
#include "session_providers.h"
#include "step_header.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/centred_column.h"
#include "widgets/phone_number_field.h"
#include "widgets/plain_label.h"
#include "widgets/progress_button.h"
#include "widgets/sms_code_fields.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvantis::auth {

namespace {

using framework::AppButton;
using framework::HostedServiceError;
using framework::MountedGuard;
using framework::PlainLabel;
using framework::ProgressButton;

constexpr int kFadeMs = 300;

// Starts empty and hidden; refresh shows it once m_error holds a text. Each step has its own.
PlainLabel* errorLabel(const QString& objectName) {
    auto* label = new PlainLabel();
    label->setObjectName(objectName);
    label->setProperty("role", QStringLiteral("error"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// The condition may be named in the code or in the message, and in different spellings. The
// comparisons are case-sensitive, so the lower-case fragment with a hyphen does not cover the
// upper-case form with underscores.
bool needsRecentSignIn(const QString& code, const QString& message) {
    return code == QLatin1String("requires-recent-login") ||
           code == QLatin1String("credential-too-old-login-again") ||
           code.contains(QLatin1String("too-old")) ||
           message.contains(QLatin1String("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"));
}

} // namespace

MfaEnrollmentScreen::MfaEnrollmentScreen(framework::state::ProviderContainer& container,
                                         std::optional<QString> pendingPhone, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_pendingPhone(std::move(pendingPhone)) {
    setObjectName(QStringLiteral("mfaEnrollmentScreen"));
    const auto* user = container.read(authStateProvider).valueOrNull();
    // The tests run from the outside in: a state with a value, a user in it, then the user's flag.
    // With no value yet, or nobody signed in, the address counts as unverified and the e-mail view
    // comes first.
    m_emailVerified = user != nullptr && user->has_value() && (*user)->emailVerified;

    m_steps = new QStackedWidget();
    m_steps->setObjectName(QStringLiteral("mfaEnrollmentSteps"));
    // The order fixes the indexes setStep uses: 0 for the phone step, 1 for the code step.
    m_steps->addWidget(buildPhoneStep());
    m_steps->addWidget(buildCodeStep());
    // One effect covers the whole stack, and setStep animates its opacity. It starts opaque,
    // because the first step appears without a fade.
    m_fade = new QGraphicsOpacityEffect(m_steps);
    m_fade->setOpacity(1.0);
    m_steps->setGraphicsEffect(m_fade);
    // Placed after both build calls: should the field signal this change, refresh runs and touches
    // widgets of both steps.
    if (m_pendingPhone) {
        m_phone->setInternationalNumber(*m_pendingPhone);
    }

    auto* card = new framework::Card(QStringLiteral("mfaEnrollmentCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(32, 32, 32, 24);
    cardLayout->addWidget(m_steps);
    auto* cancelButton = new AppButton(QStringLiteral("mfaEnrollmentCancel"),
                                       m_localisation.tr("auth.mfa.cancel_logout"), AppButton::Kind::text);
    auto* steps = new framework::CentredColumn(480);
    steps->column()->addWidget(card);
    steps->column()->addWidget(cancelButton, 0, Qt::AlignHCenter);

    m_views = new QStackedWidget();
    m_views->setObjectName(QStringLiteral("mfaEnrollmentViews"));
    // The steps take index 0, to which onEmailVerified returns. The e-mail view is added behind
    // them, only when needed, and then made current.
    m_views->addWidget(steps);
    if (!m_emailVerified) {
        m_emailView = new EmailVerificationScreen(
            container, [this] { onEmailVerified(); }, [this] { framework::startDetached(cancel()); });
        m_views->addWidget(m_emailView);
        m_views->setCurrentWidget(m_emailView);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);

    connect(cancelButton, &QPushButton::clicked, this, [this] { framework::startDetached(cancel()); });
    refresh();
}

QWidget* MfaEnrollmentScreen::buildPhoneStep() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("mfaEnrollmentPhoneStep"));
    auto* header = new StepHeader(
        QStringLiteral("mfaEnrollmentPhone"), QStringLiteral("🛡"),
        m_localisation.tr("ui.mfa_enrollment_screen.securisez_votre_compte"),
        m_localisation.tr("ui.mfa_enrollment_screen.la_double_authentification_est_obligatoi"));
    m_phone = new framework::PhoneNumberField(QStringLiteral("mfaEnrollmentPhoneField"),
                                              m_localisation.tr("auth.signup.phone_label"),
                                              m_localisation.language());
    m_phoneError = errorLabel(QStringLiteral("mfaEnrollmentPhoneError"));
    m_send = new ProgressButton(QStringLiteral("mfaEnrollmentSend"),
                                m_localisation.tr("ui.mfa_enrollment_screen.recevoir_le_code_sms"));
    auto* cancel = new AppButton(QStringLiteral("mfaEnrollmentPhoneCancel"),
                                 m_localisation.tr("auth.mfa.cancel_logout"), AppButton::Kind::text);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(header);
    layout->addSpacing(8);
    layout->addWidget(m_phone);
    layout->addWidget(m_phoneError);
    layout->addWidget(m_send);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(m_send, &QPushButton::clicked, this, [this] { framework::startDetached(send()); });
    // The local button hides the method of the same name, hence the explicit this->.
    connect(cancel, &QPushButton::clicked, this, [this] { framework::startDetached(this->cancel()); });
    // The code step quotes the number, so each edit has to renew that sentence.
    connect(m_phone, &framework::PhoneNumberField::changed, this, [this] { refresh(); });
    return view;
}

QWidget* MfaEnrollmentScreen::buildCodeStep() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("mfaEnrollmentCodeStep"));
    auto* header = new StepHeader(QStringLiteral("mfaEnrollmentCodeHeader"), QStringLiteral("✆"),
                                  m_localisation.tr("ui.mfa_enrollment_screen.verification_sms"), {});
    // The header gets no text here; its label is kept so that refresh can fill in the number.
    m_codeSentTo = header->text();
    m_code = new framework::SmsCodeFields(QStringLiteral("mfaEnrollmentCode"));
    m_codeError = errorLabel(QStringLiteral("mfaEnrollmentCodeError"));
    m_verify = new ProgressButton(QStringLiteral("mfaEnrollmentVerify"),
                                  m_localisation.tr("ui.mfa_enrollment_screen.activer_la_protection"));
    auto* resend =
        new AppButton(QStringLiteral("mfaEnrollmentResend"),
                      m_localisation.tr("ui.mfa_enrollment_screen.renvoyer_le_code"), AppButton::Kind::text);
    auto* edit = new AppButton(QStringLiteral("mfaEnrollmentEditNumber"),
                               m_localisation.tr("ui.mfa_enrollment_screen.modifier_le_numero"),
                               AppButton::Kind::text);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(header);
    layout->addSpacing(8);
    layout->addWidget(m_code);
    layout->addWidget(m_codeError);
    layout->addWidget(m_verify);
    layout->addWidget(resend, 0, Qt::AlignHCenter);
    layout->addWidget(edit, 0, Qt::AlignHCenter);
    connect(m_verify, &QPushButton::clicked, this, [this] { framework::startDetached(verify()); });
    // Completing the code takes the same path as the button, so no click is needed.
    connect(m_code, &framework::SmsCodeFields::completed, this,
            [this] { framework::startDetached(verify()); });
    // The same send as for the first code. Its success replaces m_verificationId, so verify then
    // uses the newest one, and setStep does nothing because this step is already current.
    connect(resend, &QPushButton::clicked, this, [this] { framework::startDetached(send()); });
    // Going back changes the step alone; the number stays in its field to be corrected.
    connect(edit, &QPushButton::clicked, this, [this] { setStep(Step::phoneInput); });
    return view;
}

void MfaEnrollmentScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt delivers a show event each time the widget becomes visible again; the flag limits the
    // automatic send to the first one.
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (m_pendingPhone) {
        // Right after the first frame, even behind the e-mail view; the outcome waits in the error text.
        QTimer::singleShot(0, this, [this] { framework::startDetached(send()); });
    }
}

void MfaEnrollmentScreen::onEmailVerified() {
    m_emailVerified = true;
    m_views->setCurrentIndex(0);
    if (m_emailView != nullptr) {
        // This may be running inside the view's own callback, so the view has to survive until
        // control has returned from it. Clearing the pointer keeps a second call from scheduling
        // the deletion again.
        m_emailView->deleteLater();
        m_emailView = nullptr;
    }
    // The send from showEvent may have been made while the address was still unverified, so a
    // known number is tried once more now.
    if (m_pendingPhone) {
        framework::startDetached(send());
    }
}

// Used by both buttons, the automatic sends and reauthenticate. The service reports through two
// callbacks, and each of them, or the method it calls, decides what becomes of the loading state;
// an exception from the call itself is handled at the end.
QCoro::Task<> MfaEnrollmentScreen::send() {
    if (m_phone->nationalNumber().isEmpty()) {
        setError(m_localisation.tr("ui.mfa_enrollment_screen.veuillez_saisir_un_numero_de"));
        co_return;
    }
    setLoading(true);
    setError(std::nullopt);
    // Both callbacks keep a copy of this guard, so an answer that comes after the screen has
    // closed is dropped before a member is touched.
    const MountedGuard guard(this);
    const auto service = m_container.read(mfaServiceProvider);
    MfaService::CodeSent onCodeSent = [this, guard](const QString& verificationId) {
        if (!guard.mounted()) {
            return;
        }
        // Stored before the step changes, because verify returns without a word as long as there
        // is no id.
        m_verificationId = verificationId;
        setStep(Step::codeVerification);
        setLoading(false);
    };
    MfaService::EnrollmentError onError = [this, guard](const HostedServiceError& error) {
        if (guard.mounted()) {
            onSendFailed(error);
        }
    };
    std::optional<QString> failure;
    try {
        // Made outside the await: GCC 12 destroys the callbacks of a call inside co_await twice.
        QCoro::Task<> sending = service->sendVerificationCodeForEnrollment(
            m_phone->internationalNumber(), std::move(onCodeSent), std::move(onError));
        co_await std::move(sending);
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
    }
    // Concerns a thrown exception only; outcomes reported through the callbacks are dealt with
    // there.
    if (failure && guard.mounted()) {
        setError(failure);
        setLoading(false);
    }
}

// Goes from failures with a remedy to those that are merely shown. The first two branches return
// with m_loading still set, because another coroutine takes over: one signs in again and resends,
// the other ends the session. The remaining ones put a text on the screen and release the buttons.
void MfaEnrollmentScreen::onSendFailed(const HostedServiceError& error) {
    const QString& code = error.code();
    const QString& message = error.message();
    // The flag allows one attempt per screen. Reauthentication ends in another send, and without
    // the flag the same answer would start the cycle again endlessly; the second time, the failure
    // falls through to the branches below.
    if (!m_reauthenticationTried && (code.contains(QLatin1String("unsupported-first-factor")) ||
                                     message.contains(QLatin1String("UNSUPPORTED_FIRST_FACTOR")))) {
        framework::startDetached(reauthenticate());
        return;
    }
    if (needsRecentSignIn(code, message)) {
        framework::startDetached(showSessionExpired());
        return;
    }
    if (message.contains(QLatin1String("MISSING_CLIENT_IDENTIFIER"))) {
        setLoading(false);
        setError(m_localisation.tr("auth.errors.verification_unavailable"));
        return;
    }
    setError(AuthErrorText::forCode(
        code, m_localisation, framework::translationKey("ui.mfa_enrollment_screen.erreur_lors_de_l_envoi")));
    setLoading(false);
}

// Signs the user in again with the stored quick-login credentials and then repeats the send. The
// outcome is collected in failure and missingCredentials and acted on after the try block, once
// the guard has confirmed that the screen still exists.
QCoro::Task<> MfaEnrollmentScreen::reauthenticate() {
    m_reauthenticationTried = true;
    setLoading(true);
    setError(std::nullopt);
    const MountedGuard guard(this);
    // A local reference to an object that is not part of the screen. The handler below uses it
    // before the guard is asked, when the screen's own members may already be gone.
    const framework::Localisation& localisation = m_localisation;
    const auto localAuth = m_container.read(localAuthRepositoryProvider);
    framework::HostedAuth& hostedAuth = *m_container.read(framework::hostedAuthProvider);
    std::optional<QString> failure;
    bool missingCredentials = false;
    try {
        const auto email =
            co_await localAuth->readStoredCredential(QString::fromLatin1(AuthController::kEmailEntry));
        const auto password =
            co_await localAuth->readStoredCredential(QString::fromLatin1(AuthController::kPasswordEntry));
        const auto user = co_await hostedAuth.currentUser();
        // Thrown to share the path of a refused password: the handler turns it into the reason
        // within the reauthentication message.
        if (!user) {
            throw framework::AppException(
                localisation.tr("ui.mfa_enrollment_screen.utilisateur_non_connecte"));
        }
        // One missing entry is enough to give up, as the call needs both. This is no exception but
        // a case with its own text, which asks for a new sign-in.
        if (!email || !password) {
            missingCredentials = true;
        } else {
            co_await hostedAuth.reauthenticateWithPassword(*email, *password);
        }
    } catch (const std::exception& error) {
        failure = AuthErrorText::forFailure(error, localisation);
    }
    if (!guard.mounted()) {
        co_return;
    }
    if (failure) {
        setLoading(false);
        setError(localisation.tr("ui.mfa_enrollment_screen.reauthentification_echouee",
                                 {{QStringLiteral("e"), *failure}}));
    } else if (missingCredentials) {
        setLoading(false);
        setError(localisation.tr("ui.mfa_enrollment_screen.session_expiree_deconnectez_vous_et"));
    } else {
        // No reset is needed first: send sets the loading state and clears the error itself.
        co_await send();
    }
}

QCoro::Task<> MfaEnrollmentScreen::showSessionExpired() {
    // Taken before the await: the screen may be gone when the dialog closes, and the sign-out has
    // to run all the same.
    framework::state::ProviderContainer& container = m_container;
    co_await framework::showModalDialog(new SessionExpiredDialog(m_localisation, this));
    co_await container.notifier(authControllerProvider).signOut();
}

QCoro::Task<> MfaEnrollmentScreen::verify() {
    const QString code = m_code->code();
    // An incomplete code, or one typed before an id has arrived, is ignored without an error text.
    if (code.size() < framework::SmsCodeFields::kLength || !m_verificationId) {
        co_return;
    }
    setLoading(true);
    setError(std::nullopt);
    const MountedGuard guard(this);
    // What is needed after the await is held in locals, because a verified code has to be recorded
    // even if the screen has been closed meanwhile.
    framework::state::ProviderContainer& container = m_container;
    const auto service = container.read(mfaServiceProvider);
    const framework::Localisation& localisation = m_localisation;
    std::optional<QString> failure;
    try {
        co_await service->verifyEnrollmentCode(code, *m_verificationId);
    } catch (const std::exception& error) {
        failure = AuthErrorText::forFailure(error, localisation);
    }
    if (!failure) {
        // The screen that shows this one sees the new factor and moves on; nothing navigates here.
        container.notifier(sessionUnlockedProvider).setState(true);
        // Follows the unlock, so that whoever reacts to the new factor already finds the session
        // unlocked.
        container.invalidate(mfaEnrolledProvider);
        // Returns without touching the screen, which may no longer exist; m_loading stays set.
        co_return;
    }
    if (guard.mounted()) {
        setError(failure);
        setLoading(false);
    }
}

QCoro::Task<> MfaEnrollmentScreen::cancel() {
    const MountedGuard guard(this);
    co_await m_container.notifier(authControllerProvider).signOut();
    // The sign-out can itself cause this screen to be replaced. Only if it is still there does it
    // look for its navigator and go back to the root.
    if (!guard.mounted()) {
        co_return;
    }
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->popToRoot();
    }
}

void MfaEnrollmentScreen::setStep(Step step) {
    // Asking for the current step does nothing, so a resend on the code step does not replay the
    // fade.
    if (m_step == step) {
        return;
    }
    m_step = step;
    m_steps->setCurrentIndex(step == Step::phoneInput ? 0 : 1);
    // The page has already been switched, and the stack now fades in from 0 to 1 over 300 ms. The
    // animation deletes itself when it stops; its parent covers a screen that is closed halfway.
    auto* animation = new QPropertyAnimation(m_fade, "opacity", this);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    refresh();
}

void MfaEnrollmentScreen::setLoading(bool loading) {
    m_loading = loading;
    refresh();
}

void MfaEnrollmentScreen::setError(std::optional<QString> error) {
    m_error = std::move(error);
    refresh();
}

// Writes the same error and loading state into both steps, since just one of them is on display at
// a time. A message set before a change of step is therefore still shown after it, until setError
// replaces or clears it.
void MfaEnrollmentScreen::refresh() {
    for (PlainLabel* label : {m_phoneError, m_codeError}) {
        label->setText(m_error.value_or(QString()));
        label->setVisible(m_error.has_value());
    }
    m_send->setLoading(m_loading);
    m_verify->setLoading(m_loading);
    // Built anew from the field's present content at each refresh, so the sentence is right
    // whenever the code step appears.
    m_codeSentTo->setText(
        m_localisation.tr("ui.mfa_enrollment_screen.code_envoye_au",
                          {{QStringLiteral("countryCode"), QString::number(m_phone->countryCallingCode())},
                           {QStringLiteral("nsn"), m_phone->nationalNumber()}}));
}

} // namespace quorvantis::auth

#include "moc_mfa_enrollment_screen.cpp"
