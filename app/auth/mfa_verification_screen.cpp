/*
 * Leads the user through the SMS challenge of a sign-in, requesting the code as soon as the screen
 * is built. send() stores the verification id, and verify() does nothing until that id and a
 * complete code are there. Both record their progress in the loading flag and the error texts,
 * then call refresh(), which turns those fields into what is visible. They run detached and may
 * outlast the widget, so they ask a MountedGuard before touching it after a wait. A correct code
 * unlocks the session, publishes the user and closes the screen.
 */
#include "mfa_verification_screen.h"

#include "app_user.h"
#include "auth_providers.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "localisation/localisation_provider.h"
#include "mfa_service_providers.h"
#include "navigation/navigator.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/startup/stack_trace.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "step_header.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/long_press_frame.h"
#include "widgets/plain_label.h"
#include "widgets/sms_code_fields.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::auth {

namespace {

using framework::AppButton;
using framework::AppException;
using framework::MountedGuard;
using framework::PlainLabel;
using shell::logDiagnostic;

// The number is added in brackets after the translated sentence. An absent or empty number leaves
// the sentence alone, so no empty "()" appears.
QString subtitle(const framework::Localisation& localisation, const std::optional<QString>& phone) {
    QString text = localisation.tr("auth.two_factor.subtitle");
    if (phone && !phone->isEmpty()) {
        text += QStringLiteral(" (") + *phone + QLatin1Char(')');
    }
    return text;
}

// The challenge's value, or a plain error naming what the backend's challenge lacked.
QString required(const std::optional<QString>& value, const char* name) {
    if (!value) {
        throw AppException(
            QStringLiteral("Défi de second facteur incomplet : %1 manquant.").arg(QLatin1String(name)));
    }
    return *value;
}

} // namespace

// The container and the localisation read from it are kept by reference, so both must outlive the
// screen. The challenge is moved in and supplies the ids for sending and checking.
MfaVerificationScreen::MfaVerificationScreen(framework::state::ProviderContainer& container,
                                             AuthFailure challenge, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_challenge(std::move(challenge)) {
    setObjectName(QStringLiteral("mfaVerificationScreen"));
    auto* back = new QToolButton();
    back->setObjectName(QStringLiteral("mfaVerificationBack"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    auto* topBar = new QHBoxLayout();
    topBar->addWidget(back);
    topBar->addStretch(1);

    auto* header = new StepHeader(QStringLiteral("mfaVerification"), QStringLiteral("✆"),
                                  m_localisation.tr("auth.two_factor.title"),
                                  subtitle(m_localisation, m_challenge.phoneNumber));
    m_code = new framework::SmsCodeFields(QStringLiteral("mfaVerificationCode"));
    m_error = new PlainLabel();
    m_error->setObjectName(QStringLiteral("mfaVerificationError"));
    m_error->setProperty("role", QStringLiteral("error"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);

    m_detailsBox = new framework::LongPressFrame(QStringLiteral("mfaVerificationDetails"));
    // The selector names the frame, which keeps the border and background off the labels inside
    // it. It has to stay equal to the name given to the frame above.
    m_detailsBox->setStyleSheet(
        QStringLiteral(
            "#mfaVerificationDetails { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(framework::Palette::paper.name(), framework::Palette::detailBorder.name()));
    auto* detailsHeading = new QHBoxLayout();
    auto* heading =
        new PlainLabel(m_localisation.tr("ui.mfa_verification_screen.details_techniques_appui_long_pour"));
    heading->setObjectName(QStringLiteral("mfaVerificationDetailsHeading"));
    heading->setWordWrap(true);
    auto* copyIcon = new QLabel();
    copyIcon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    detailsHeading->addWidget(heading, 1);
    detailsHeading->addWidget(copyIcon);
    m_details = new PlainLabel();
    m_details->setObjectName(QStringLiteral("mfaVerificationDetailsText"));
    m_details->setWordWrap(true);
    m_details->setStyleSheet(QStringLiteral("font-family: 'JetBrains Mono'; font-size: 12px; color: %1;")
                                 .arg(framework::Palette::detailGrey.name()));
    auto* detailsLayout = new QVBoxLayout(m_detailsBox);
    detailsLayout->addLayout(detailsHeading);
    detailsLayout->addWidget(m_details);

    m_verify = new AppButton(QStringLiteral("mfaVerificationVerify"),
                             m_localisation.tr("auth.two_factor.button_verify"));
    m_resend = new AppButton(QStringLiteral("mfaVerificationResend"),
                             m_localisation.tr("ui.mfa_verification_screen.renvoyer_le_code"),
                             AppButton::Kind::text);
    m_progress = new framework::CircularProgressIndicator(32);
    m_progress->setObjectName(QStringLiteral("mfaVerificationProgress"));

    auto* column = new framework::CentredColumn(480);
    QVBoxLayout* columnLayout = column->column();
    columnLayout->setSpacing(14);
    columnLayout->addWidget(header);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(m_code);
    columnLayout->addWidget(m_error);
    columnLayout->addWidget(m_detailsBox);
    columnLayout->addWidget(m_verify);
    columnLayout->addWidget(m_resend, 0, Qt::AlignHCenter);
    columnLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    // The widgets were created without a parent. Installing this layout on the screen and adding
    // the bar and the column to it makes the screen their owner, which deletes them with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topBar);
    layout->addWidget(column, 1);

    // Without a navigator above the screen, the click has no effect.
    connect(back, &QToolButton::clicked, this, [this] {
        if (auto* navigator = framework::Navigator::of(this)) {
            navigator->pop();
        }
    });
    // The last character typed and the button lead to the same verify(). If the code is completed
    // before the verification id has arrived, this call returns at once, and the button, shown
    // again when loading ends, lets the user submit the same code.
    connect(m_code, &framework::SmsCodeFields::completed, this,
            [this] { framework::startDetached(verify()); });
    connect(m_verify, &QPushButton::clicked, this, [this] { framework::startDetached(verify()); });
    connect(m_resend, &QPushButton::clicked, this, [this] { framework::startDetached(send()); });
    connect(m_detailsBox, &framework::LongPressFrame::longPressed, this, [this] { copyDetails(); });
    // Must come last: refresh() dereferences the labels, buttons and indicator created above.
    setUp();
}

void MfaVerificationScreen::setUp() {
    logDiagnostic(
        QStringLiteral("[MFA_SCREEN] setUp: MfaVerificationScreen créé. isRestMfa=true, hints=null"));
    refresh();
    // The constructor does not wait for the SMS request. Its outcome arrives later through the
    // fields that refresh() reads.
    framework::startDetached(send());
}

// Requests a code, both at the start and for a resend. An earlier verification id is left in place
// until a new one arrives, so after a failed resend verify() still works with the previous one.
QCoro::Task<> MfaVerificationScreen::send() {
    m_loading = true;
    m_errorText.reset();
    m_technicalDetails.reset();
    refresh();
    // Taken before the first wait and copied into both callbacks. The user can leave while the
    // request is running, and then no member may be touched.
    const MountedGuard guard(this);
    const framework::Localisation& localisation = m_localisation;
    // The local shared_ptr keeps the service alive until the coroutine ends.
    const auto service = m_container.read(mfaServiceProvider);
    MfaService::CodeSent onCodeSent = [this, guard](const QString& verificationId) {
        if (!guard.mounted()) {
            return;
        }
        m_verificationId = verificationId;
        m_loading = false;
        refresh();
    };
    MfaService::LoginError onError = [this, guard](const AppException& error) {
        if (!guard.mounted()) {
            return;
        }
        const QString text = framework::errorTextForm(error);
        logDiagnostic(QStringLiteral("[MFA_SCREEN] MFA Login REST send code failed: ") + text);
        // The user reads a general sentence, while the exact text goes to the details box, from
        // which it can be copied.
        m_errorText = m_localisation.tr("ui.mfa_verification_screen.impossible_d_envoyer_le_code");
        m_technicalDetails = text;
        m_loading = false;
        refresh();
    };
    // Failures of the request itself come through onError. This one catches what is thrown outside
    // it, such as required() finding no mfaEnrollmentId: the exception leaves while the arguments
    // are being built, so no request is made and neither callback runs.
    std::optional<QString> failure;
    try {
        // Made outside the await: GCC 12 destroys the callbacks of a call inside co_await twice.
        QCoro::Task<> sending = service->sendVerificationCodeForLoginREST(
            required(m_challenge.mfaEnrollmentId, "mfaEnrollmentId"),
            required(m_challenge.mfaPendingCredential, "mfaPendingCredential"), m_challenge.phoneNumber,
            std::move(onCodeSent), std::move(onError));
        co_await std::move(sending);
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
        logDiagnostic(QStringLiteral("[MFA_SCREEN] Exception REST lors de l'envoi: ") + *failure +
                      QLatin1Char('\n') + shell::currentStackTrace());
    }
    if (failure && guard.mounted()) {
        m_errorText = localisation.tr("ui.mfa_verification_screen.une_erreur_inattendue_est_survenue");
        m_technicalDetails = failure;
        m_loading = false;
        refresh();
    }
}

QCoro::Task<> MfaVerificationScreen::verify() {
    const QString code = m_code->code();
    // Returns without a message when the code is too short or no SMS request has succeeded yet.
    // The test also makes the later dereference of m_verificationId valid.
    if (code.size() < framework::SmsCodeFields::kLength || !m_verificationId) {
        co_return;
    }
    m_loading = true;
    m_errorText.reset();
    refresh();
    const MountedGuard guard(this);
    framework::state::ProviderContainer& container = m_container;
    const auto service = container.read(mfaServiceProvider);
    // Stays empty when the check throws, which is how the code after the try recognises a failure.
    std::optional<framework::HostedUser> user;
    try {
        // The empty default is only a formality: m_verificationId is set after a successful
        // send(), and send() does not get that far without the pending credential.
        user = co_await service->solveMfaChallengeREST(m_challenge.mfaPendingCredential.value_or(QString()),
                                                       code, *m_verificationId);
    } catch (const std::exception& error) {
        // The console only, never the diagnostics log.
        shell::DiagnosticLogger::printToStdout(QStringLiteral("MFA Login verify code exception: ") +
                                               framework::errorTextForm(error));
    }
    // Comes before either outcome is handled. If the screen was left meanwhile, even a successful
    // check neither unlocks the session nor publishes the user here.
    if (!guard.mounted()) {
        co_return;
    }
    if (!user) {
        // A wrong code, an expired one and a failed connection all give this same message; the
        // actual cause is only printed to the console.
        m_errorText = m_localisation.tr("ui.mfa_verification_screen.code_invalide_ou_expire");
        m_loading = false;
        refresh();
        co_return;
    }
    // The session is unlocked before the user is published, so whatever reacts to the new user
    // already finds it unlocked. m_loading stays true on this path, which keeps the buttons hidden
    // until the screen closes.
    container.notifier(sessionUnlockedProvider).setState(true);
    container.notifier(authControllerProvider).setSignedInUser(AppUser::fromHostedUser(*user));
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->pop();
    }
}

// Copies the stored text rather than the label's. The test covers a long press when there are no
// details to copy.
void MfaVerificationScreen::copyDetails() {
    if (m_technicalDetails) {
        framework::startDetached(shell::copyToClipboard(
            *this, *m_technicalDetails,
            m_localisation.tr("ui.mfa_verification_screen.details_de_l_erreur_copies")));
    }
}

// Derives the whole display from the fields, so it has to be called after each change to them. The
// buttons and the progress indicator exclude each other: while loading, hidden buttons keep a
// click from starting another request. The error and the details appear independently, by whether
// a value is set and not by whether its text is empty.
void MfaVerificationScreen::refresh() {
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    m_details->setText(m_technicalDetails.value_or(QString()));
    m_detailsBox->setVisible(m_technicalDetails.has_value());
    m_verify->setVisible(!m_loading);
    m_resend->setVisible(!m_loading);
    m_progress->setVisible(m_loading);
}

} // namespace quorvantis::auth

#include "moc_mfa_verification_screen.cpp"
