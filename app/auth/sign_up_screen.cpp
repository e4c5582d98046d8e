/*
 * Collects an email, a password typed twice and a phone number, and creates the account through
 * the auth controller. submitSignUp validates the input, stores the phone number for the later
 * enrolment, waits for the controller and then reads the outcome from the controller's state.
 * Success pops the screen, while a failure puts its text under the form. m_submitting and
 * m_errorText hold what the form shows, and refresh must run after they change to bring the
 * widgets in line.
 */
#include "sign_up_screen.h"

#include "auth_providers.h"
#include "form_rows.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "navigation/navigator.h"
#include "session_providers.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/page_app_bar.h"
#include "widgets/phone_number_field.h"
#include "widgets/plain_label.h"
#include "widgets/scrollable_column.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::auth {

namespace {

using framework::AppButton;
using framework::Palette;
using framework::TextField;
using framework::TextStyles;

constexpr int kSignUpColumnMaxWidth = 460;

} // namespace

SignUpScreen::SignUpScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("signUpScreen"));
    auto* title = roleLabel(QStringLiteral("signUpTitle"), m_localisation.tr("auth.signup.title"), "title",
                            Qt::AlignHCenter);

    // The inputs, the error label and the submit button are members because submitting or refresh
    // uses them later; the other widgets are only needed while building.
    m_email = new TextField(QStringLiteral("signUpEmail"), QString());
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new TextField(QStringLiteral("signUpPassword"), QString(), true);
    m_confirmation = new TextField(QStringLiteral("signUpConfirmPassword"), QString(), true);
    m_phone = new framework::PhoneNumberField(QStringLiteral("signUpPhone"),
                                              m_localisation.tr("auth.signup.phone_label"),
                                              m_localisation.language());
    auto* hint =
        framework::textLabel(QStringLiteral("signUpPhoneHint"), m_localisation.tr("auth.signup.phone_hint"),
                             TextStyles::caption(), Palette::mutedText);
    // The label and the submit button start without text; the refresh() that ends the constructor
    // fills them in.
    m_error = roleLabel(QStringLiteral("signUpError"), QString(), "error", Qt::AlignHCenter);
    m_submit = new AppButton(QStringLiteral("signUpSubmit"), QString());

    auto* signIn = new AppButton(QStringLiteral("signUpSignIn"),
                                 m_localisation.tr("auth.signup.sign_in_link"), AppButton::Kind::text);

    // The widgets made so far have no parent; those added to the card's layout become the card's
    // children and are deleted with it.
    auto* card = new framework::Card(QStringLiteral("signUpCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 28, 28, 24);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(title);
    cardLayout->addSpacing(8);
    cardLayout->addWidget(captionedField(QStringLiteral("signUpEmailLabel"),
                                         m_localisation.tr("auth.signup.email_label"), m_email));
    cardLayout->addWidget(captionedField(QStringLiteral("signUpPasswordLabel"),
                                         m_localisation.tr("auth.signup.password_label"), m_password));
    cardLayout->addWidget(captionedField(QStringLiteral("signUpConfirmPasswordLabel"),
                                         m_localisation.tr("auth.signup.confirm_password_label"),
                                         m_confirmation));
    // The phone field was given its label text when it was made, so it isn't wrapped in
    // captionedField like the others.
    cardLayout->addWidget(m_phone);
    cardLayout->addWidget(hint);
    cardLayout->addWidget(m_error);
    cardLayout->addWidget(m_submit);
    cardLayout->addWidget(promptWithLink(QStringLiteral("signUpHasAccount"),
                                         m_localisation.tr("auth.signup.has_account"), signIn),
                          0, Qt::AlignHCenter);

    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("signUpColumn"));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the card vertically centred when the window is taller
    // than the form.
    columnLayout->addStretch(1);
    columnLayout->addWidget(card);
    columnLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    // Without margins the app bar reaches the window's edges; the scroll area's stretch of 1 then
    // takes the remaining height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new framework::PageAppBar(QStringLiteral("signUp"), QString(),
                                                m_localisation.tr("ui.page_app_bar.retour")));
    layout->addWidget(
        framework::scrollableColumn(QStringLiteral("signUpScroll"), column, kSignUpColumnMaxWidth), 1);

    // A click handler can't await, so the coroutine is started detached and has to check by itself
    // that the screen still exists.
    connect(m_submit, &QPushButton::clicked, this, [this] { framework::startDetached(submitSignUp()); });
    connect(signIn, &QPushButton::clicked, this, [this] { leave(); });
    refresh();
}

QCoro::Task<> SignUpScreen::submitSignUp() {
    // Drops a second start while one is waiting for the backend, independently of the disabled
    // button.
    if (m_submitting) {
        co_return;
    }
    // Spaces around the email are dropped, so an email of blanks counts as missing. The passwords
    // are taken exactly as typed, as a space may belong to them.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    const QString confirmation = m_confirmation->text();
    // Two typed passwords that differ are said first, also while the phone is still missing.
    if (!password.isEmpty() && !confirmation.isEmpty() && confirmation != password) {
        m_errorText = m_localisation.tr("auth.signup.password_mismatch");
        refresh();
        co_return;
    }
    if (const QString missing = missingFields(email, password, confirmation); !missing.isEmpty()) {
        m_errorText = missing;
        refresh();
        co_return;
    }
    // Set before the first suspension, so that no other submission can slip in during the wait,
    // and the previous attempt's error disappears at once.
    m_submitting = true;
    m_errorText.reset();
    refresh();
    framework::state::ProviderContainer& container = m_container;
    // Kept for the enrolment that follows, also when the sign-up fails.
    container.notifier(pendingMfaPhoneProvider).setState(m_phone->internationalNumber());
    // Created before the wait so that it can tell afterwards whether the screen survived; past a
    // destroyed screen, no member may be touched.
    const framework::MountedGuard guard(this);
    co_await container.notifier(authControllerProvider).signUp(email, password);
    if (!guard.mounted()) {
        co_return;
    }
    const auto& state = container.read(authControllerProvider);
    // Two levels again: the pointer is null without data, and the optional is empty when the data
    // holds no user. Both must be passed to count as signed up.
    const std::optional<AppUser>* user = state.hasData() ? state.valueOrNull() : nullptr;
    if (user != nullptr && user->has_value()) {
        // Still "signing up": the screen goes now.
        leave();
        co_return;
    }
    if (state.hasError()) {
        // An exception_ptr can't be inspected directly, so it is rethrown to sort it by type. An
        // AuthFailure brings its own message; for other exceptions the localisation supplies the
        // text.
        try {
            std::rethrow_exception(state.error());
        } catch (const AuthFailure& failure) {
            m_errorText = failure.message;
        } catch (const std::exception& error) {
            m_errorText = m_localisation.displayText(error);
        }
    }
    m_submitting = false;
    refresh();
}

// Returns one line per empty field, in the order of the form, or an empty string when all are
// filled. With just the email typed, the result has three lines: password, confirmation and phone.
QString SignUpScreen::missingFields(const QString& email, const QString& password,
                                    const QString& confirmation) const {
    const std::pair<bool, const char*> fields[] = {
        {email.isEmpty(), framework::translationKey("auth.signup.email_required")},
        {password.isEmpty(), framework::translationKey("auth.signup.password_required")},
        {confirmation.isEmpty(), framework::translationKey("auth.signup.confirm_password_required")},
        {m_phone->nationalNumber().isEmpty(), framework::translationKey("auth.signup.phone_required")},
    };
    QStringList lines;
    for (const auto& [empty, key] : fields) {
        if (empty) {
            lines.append(m_localisation.tr(key));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Shared by the sign-in link and a successful sign-up. Without an enclosing navigator nothing
// happens.
void SignUpScreen::leave() {
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->pop();
    }
}

// Derives the button and the error label from the two state members, so calling it repeatedly does
// no harm. An absent error hides the label, which then takes no room in the card's layout.
void SignUpScreen::refresh() {
    m_submit->setText(
        m_localisation.tr(m_submitting ? "auth.signup.button_signing_up" : "auth.signup.button_sign_up"));
    m_submit->setEnabled(!m_submitting);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

} // namespace quorvantis::auth

#include "moc_sign_up_screen.cpp"
