/*
 * Shows the sign-in page and turns the auth controller's state into what the visitor sees. Sign-in
 * actions start controller coroutines without waiting for them; the outcome comes back through the
 * listener set in the constructor, where onControllerState updates m_loading and passes an error
 * to onError. What quick login needs arrives separately, from the asynchronous reads of
 * refreshQuickLogin. Handlers store their result in members and then call refresh, which writes it
 * into the widgets, so the cards have to be built before the first refresh.
 */
#include "login_screen.h"

#include "auth_providers.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "errors/error_type_name.h"
#include "forgot_password_dialog.h"
#include "form_rows.h"
#include "localisation/localisation_provider.h"
#include "mfa_verification_screen.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "public_verifier_page_provider.h"
#include "settings/app_settings.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/startup/stack_trace.h"
#include "shell/widgets/product_icon.h"
#include "sign_up_screen.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/plain_label.h"
#include "widgets/scrollable_column.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::auth {

namespace {

using framework::AppButton;
using framework::MountedGuard;
using framework::Palette;
using framework::PlainLabel;
using framework::TextStyles;
using shell::logDiagnostic;

constexpr int kColumnMaxWidth = 460;
constexpr int kQuickLoginDiameter = 56;
constexpr int kQuickLoginIconSide = 28;

// A line of the separator "or" row.
QFrame* rule() {
    auto* line = new QFrame();
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::lightBorder.name()));
    return line;
}

// The quick-login mark: the ridges of a fingertip as nested arcs, open towards the bottom.
QIcon fingerprintIcon() {
    QPixmap pixmap = framework::iconCanvas(kQuickLoginIconSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::gold, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The centre lies 1.5 below the middle, at (14, 15.5) for a side of 28. The outermost arc,
    // 12.9 high, then has its top at 2.6, inside the canvas.
    const QPointF centre(kQuickLoginIconSide / 2.0, kQuickLoginIconSide / 2.0 + 1.5);
    for (int ridge = 0; ridge < 4; ++ridge) {
        // The radii grow by fixed steps, from 2.2 by 3.0 for the innermost ridge to 10.9 by 12.9
        // for the fourth, and stay taller than wide.
        const double rx = 2.2 + ridge * 2.9;
        const double ry = 3.0 + ridge * 3.3;
        // Each outer ridge reaches a little further down on one side than on the other.
        const int start = 205 + ridge * 6;
        // A negative span runs clockwise, here over the top. Ridge 0 goes from 205 to -25 degrees
        // and ridge 3 from 223 to -49, so the gap at the bottom narrows from 130 to 88 degrees.
        const int span = -(230 + ridge * 14);
        // Qt counts arc angles in sixteenths of a degree, hence the factor 16.
        painter.drawArc(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), start * 16, span * 16);
    }
    painter.drawLine(centre, centre + QPointF(0, 4));
    return QIcon(pixmap);
}

// Names the state for the log. Data is tested before error, and a state with neither counts as
// loading.
QString stateTypeName(const framework::state::AsyncValue<std::optional<AppUser>>& state) {
    if (state.hasData()) {
        return QStringLiteral("AsyncData<AppUser?>");
    }
    return state.hasError() ? QStringLiteral("AsyncError<AppUser?>")
                            : QStringLiteral("AsyncLoading<AppUser?>");
}

} // namespace

// The order matters: the cards create the widgets that refresh dereferences, so building comes
// first, then the starting state and the listener, and refresh after them.
LoginScreen::LoginScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_ref(container)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("loginScreen"));

    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("loginColumn"));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 16, 24, 16);
    columnLayout->setSpacing(12);
    // This stretch and its twin below the version share the spare height equally, which keeps the
    // cards vertically centred in a tall window.
    columnLayout->addStretch(1);
    columnLayout->addWidget(buildSignInCard());
    columnLayout->addWidget(buildPublicToolsCard());
    m_version = framework::textLabel(QStringLiteral("loginVersion"), QString(), TextStyles::caption(),
                                     Palette::mutedText);
    m_version->setAlignment(Qt::AlignHCenter);
    columnLayout->addWidget(m_version);
    columnLayout->addStretch(1);

    QScrollArea* scroll = framework::scrollableColumn(QStringLiteral("loginScroll"), column, kColumnMaxWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Read once up front, so that a screen opened while the controller is already busy starts with
    // its sign-in buttons disabled instead of waiting for the next change.
    m_loading = m_container.read(authControllerProvider).isLoading();
    m_ref.listen(authControllerProvider,
                 [this](const ControllerState*, const ControllerState& next) { onControllerState(next); });
    refresh();
    // Both quick-login flags are still false here, so the block stays hidden until these reads
    // have finished.
    framework::startDetached(refreshQuickLogin());
    loadAppVersion();
}

QWidget* LoginScreen::buildSignInCard() {
    auto* card = new framework::Card(QStringLiteral("loginCard"));
    auto* title = roleLabel(QStringLiteral("loginTitle"), m_localisation.tr("auth.login.title"), "title",
                            Qt::AlignHCenter);
    auto* subtitle = roleLabel(QStringLiteral("loginSubtitle"), m_localisation.tr("auth.login.subtitle"),
                               "body", Qt::AlignHCenter);

    m_email = new framework::TextField(QStringLiteral("loginEmail"), QString());
    // Steers an on-screen keyboard but validates nothing; signIn checks only that some text is
    // there.
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new framework::TextField(QStringLiteral("loginPassword"), QString(), true);
    auto* forgot = new AppButton(QStringLiteral("loginForgotPassword"),
                                 m_localisation.tr("auth.login.forgot_password"), AppButton::Kind::text);
    // Created without a caption, because refresh picks it from m_loading.
    m_signIn = new AppButton(QStringLiteral("loginSignIn"), QString());

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 20, 28, 16);
    layout->setSpacing(10);
    layout->addWidget(new shell::ProductIcon(40), 0, Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(8);
    layout->addWidget(captionedField(QStringLiteral("loginEmailLabel"),
                                     m_localisation.tr("auth.login.email_label"), m_email));
    layout->addWidget(captionedField(QStringLiteral("loginPasswordLabel"),
                                     m_localisation.tr("auth.login.password_label"), m_password));
    layout->addWidget(forgot, 0, Qt::AlignRight);
    layout->addWidget(m_signIn);
    layout->addWidget(buildQuickLogin());
    auto* signUp = new AppButton(QStringLiteral("loginSignUp"), m_localisation.tr("auth.login.sign_up_link"),
                                 AppButton::Kind::text);
    layout->addWidget(
        promptWithLink(QStringLiteral("loginNoAccount"), m_localisation.tr("auth.login.no_account"), signUp),
        0, Qt::AlignHCenter);

    connect(m_signIn, &QPushButton::clicked, this, [this] { signIn(); });
    connect(signUp, &QPushButton::clicked, this, [this] { push(new SignUpScreen(m_container)); });
    connect(m_password->edit(), &QLineEdit::returnPressed, this, [this] { signIn(); });
    connect(forgot, &QPushButton::clicked, this, [this] { framework::startDetached(openForgotPassword()); });
    return card;
}

// Puts the separator and the round button into one block, so that refresh can show or hide them
// together.
QWidget* LoginScreen::buildQuickLogin() {
    m_quickLoginBlock = new QWidget();
    m_quickLoginBlock->setObjectName(QStringLiteral("loginQuickLoginBlock"));
    auto* separator = new QHBoxLayout();
    separator->setSpacing(12);
    auto* orLabel = new PlainLabel(m_localisation.tr("auth.login.or"));
    orLabel->setObjectName(QStringLiteral("loginOr"));
    orLabel->setFont(TextStyles::caption());
    orLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    // Both lines have stretch 1 and the label has none, so they share the remaining width equally
    // and the word stays in the middle.
    separator->addWidget(rule(), 1);
    separator->addWidget(orLabel);
    separator->addWidget(rule(), 1);

    m_quickLogin = new QToolButton();
    m_quickLogin->setObjectName(QStringLiteral("loginQuickLogin"));
    m_quickLogin->setFixedSize(kQuickLoginDiameter, kQuickLoginDiameter);
    m_quickLogin->setIcon(fingerprintIcon());
    m_quickLogin->setIconSize(QSize(kQuickLoginIconSide, kQuickLoginIconSide));
    m_quickLogin->setCursor(Qt::PointingHandCursor);
    // The button has an icon and no text, so the tooltip and the accessible name are what tell its
    // purpose, the latter to a screen reader.
    m_quickLogin->setToolTip(m_localisation.tr("auth.login.quick_login"));
    m_quickLogin->setAccessibleName(m_localisation.tr("auth.login.quick_login"));
    QColor tint = Palette::gold;
    tint.setAlpha(30);
    // The radius is 56 / 2 = 28, which turns the square button into a circle. HexArgb keeps the
    // tint's alpha of 30, which the default name() would drop. The selectors match the object name
    // set above, so the two have to change together.
    m_quickLogin->setStyleSheet(
        QStringLiteral("#loginQuickLogin { background: %1; border: 1px solid %2; border-radius: %3px; }"
                       "#loginQuickLogin:focus { border: 2px solid %2; }")
            .arg(tint.name(QColor::HexArgb), Palette::gold.name())
            .arg(kQuickLoginDiameter / 2));

    auto* layout = new QVBoxLayout(m_quickLoginBlock);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addLayout(separator);
    layout->addWidget(m_quickLogin, 0, Qt::AlignHCenter);
    connect(m_quickLogin, &QToolButton::clicked, this, [this] { quickLogin(); });
    return m_quickLoginBlock;
}

QWidget* LoginScreen::buildPublicToolsCard() {
    auto* card = new framework::Card(QStringLiteral("loginPublicTools"));
    auto* heading = framework::textLabel(QStringLiteral("loginPublicToolsTitle"),
                                         m_localisation.tr("ui.login_screen.outils_publics"),
                                         TextStyles::label(), Palette::ink);
    auto* text =
        framework::textLabel(QStringLiteral("loginPublicToolsText"),
                             m_localisation.tr("ui.login_screen.verifiez_instantanement_la_validite_et"),
                             TextStyles::body(), Palette::mutedText);
    auto* verify = new AppButton(QStringLiteral("loginPublicVerifier"),
                                 m_localisation.tr("ui.login_screen.verifier_une_preuve_quorvantis"),
                                 AppButton::Kind::outlined);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addSpacing(4);
    layout->addWidget(verify);
    // The provider holds a function that makes the page. It is called at each click, and this
    // screen never has to name the page's class.
    connect(verify, &QPushButton::clicked, this,
            [this] { push(m_container.read(publicVerifierPageProvider)()); });
    return card;
}

void LoginScreen::paintEvent(QPaintEvent*) {
    // The page, with two soft gold glows in opposite corners.
    QPainter painter(this);
    painter.fillRect(rect(), Palette::paper);
    // Both ends of the gradient are the same gold and only the alpha falls, from 40 at the centre
    // to 0 at the radius, so the edge merges into the page. Filling the square around the centre
    // is enough, since the gradient is transparent beyond the radius.
    const auto glow = [&painter](const QPointF& centre, double radius) {
        QRadialGradient gradient(centre, radius);
        QColor inner = Palette::gold;
        inner.setAlpha(40);
        QColor outer = Palette::gold;
        outer.setAlpha(0);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, outer);
        painter.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), gradient);
    };
    // The glow follows the longer side: a screen of 800 by 600 gets a radius of 800 * 0.45 = 360.
    const double radius = std::max(width(), height()) * 0.45;
    glow(QPointF(0, 0), radius);
    glow(QPointF(width(), height()), radius);
}

QString LoginScreen::versionLabelOf(const QString& version) {
    const QString number = version.section(QLatin1Char('+'), 0, 0);
    // Takes everything after the first plus: "1.4.0+27" gives "v1.4.0 (27)", and "1.4.0+27+x"
    // keeps "27+x" as its build. Without a plus the build is empty and the check below throws.
    const QString build = version.section(QLatin1Char('+'), 1);
    if (number.isEmpty() || build.isEmpty()) {
        throw framework::AppException(QStringLiteral("Version illisible : ") + version);
    }
    return QStringLiteral("v") + number + QStringLiteral(" (") + build + QLatin1Char(')');
}

// A failure caught here is logged and leaves m_versionLabel empty, for which refresh hides the
// label; the constructor that calls this carries on.
void LoginScreen::loadAppVersion() {
    try {
        m_versionLabel = versionLabelOf(QString::fromLatin1(framework::settings::kApplicationVersion));
    } catch (const std::exception& error) {
        logDiagnostic(QStringLiteral("[LOGIN_SCREEN] Erreur chargement version: ") +
                      framework::errorTextForm(error));
    }
    refresh();
}

// Reads both conditions of the quick-login block before it stores either, so the block changes
// once, with values from the same run. Of the stored e-mail only its presence is kept, not the
// text.
QCoro::Task<> LoginScreen::refreshQuickLogin() {
    // Taken before the first co_await. The screen can be destroyed while the reads are pending, so
    // after them the guard is asked before a member is touched.
    const MountedGuard guard(this);
    const auto localAuth = m_container.read(localAuthRepositoryProvider);
    const bool available = co_await localAuth->canUseBiometrics();
    const std::optional<QString> email =
        co_await localAuth->readStoredCredential(QString::fromLatin1(AuthController::kEmailEntry));
    if (!guard.mounted()) {
        co_return;
    }
    m_biometricAvailable = available;
    m_hasStoredEmail = email.has_value();
    refresh();
}

void LoginScreen::signIn() {
    // The check is needed although refresh disables the button: Enter in the password field also
    // leads here, and that field stays enabled while loading.
    if (m_loading) {
        return;
    }
    // Only the e-mail is trimmed; spaces at either end of a password can be part of it.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    if (email.isEmpty() || password.isEmpty()) {
        return;
    }
    // Nothing is awaited here; success and failure both arrive through onControllerState.
    framework::startDetached(m_container.notifier(authControllerProvider).signInWithEmail(email, password));
}

// Passes nothing from the form on: what is typed in the e-mail and password fields plays no part
// in this sign-in.
void LoginScreen::quickLogin() {
    if (m_loading) {
        return;
    }
    framework::startDetached(m_container.notifier(authControllerProvider).signInWithBiometrics());
}

// Touches no member after the await, so it needs no guard against the screen being closed while
// the dialog is open.
QCoro::Task<> LoginScreen::openForgotPassword() {
    co_await framework::showModalDialog(new ForgotPasswordDialog(m_container, this));
}

// Takes over the page, which callers create without a parent. If no navigator is found there is
// nobody to hand it to, and it is deleted here so that it does not leak.
void LoginScreen::push(QWidget* page) {
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->push(page, page->objectName());
    } else {
        delete page;
    }
}

void LoginScreen::onControllerState(const ControllerState& state) {
    // Closed but not yet deleted: nothing of it is shown any more.
    if (!MountedGuard(this).mounted()) {
        return;
    }
    logDiagnostic(QStringLiteral("[LOGIN_SCREEN] authControllerProvider changed: ") + stateTypeName(state));
    // The flag and the widgets are brought up to date before an error is handled, so the form is
    // usable again by the time its message appears.
    m_loading = state.isLoading();
    refresh();
    if (state.hasData()) {
        // There are two levels here: hasData vouches for the pointer, while the optional behind it
        // is empty when the data says that nobody is signed in.
        if (const std::optional<AppUser>& user = *state.valueOrNull()) {
            logDiagnostic(QStringLiteral("[LOGIN_SCREEN] AsyncData: user=") + user->uid +
                          QStringLiteral(". Refresh biometric."));
            // Read again after a sign-in, so that the flags follow what the storage holds now.
            framework::startDetached(refreshQuickLogin());
        }
    } else if (state.hasError()) {
        onError(state.error());
    }
}

// Rethrows the stored exception to learn its type, then logs it and decides how to show it. The
// text for the log and the text for the visitor are kept apart: they are equal for an AuthFailure,
// while other exceptions are logged in their text form and shown in the localised one. The
// AuthFailure handler stands first because handlers are tried in order.
void LoginScreen::onError(const std::exception_ptr& error) {
    QString typeName;
    QString message;
    QString shown;
    std::optional<AuthFailure> failure;
    try {
        std::rethrow_exception(error);
    } catch (const AuthFailure& caught) {
        // Copied, because the caught reference ends with this handler and openChallenge needs the
        // failure later.
        failure = caught;
        typeName = QStringLiteral("AuthFailure");
        message = caught.message;
        shown = caught.message;
    } catch (const std::exception& caught) {
        typeName = framework::errorTypeName(caught);
        message = framework::errorTextForm(caught);
        shown = m_localisation.displayText(caught);
    }
    logDiagnostic(QStringLiteral("[LOGIN_SCREEN] AsyncError: error=") + typeName +
                  QStringLiteral(", message=") + message);
    // The request for a second factor arrives as an error but is not shown as one: it opens the
    // challenge and returns before the snack bar.
    if (failure && failure->isRestMfa) {
        logDiagnostic(
            QStringLiteral("[LOGIN_SCREEN] MFA requis. isRestMfa=true, resolver=null. Navigation vers "
                           "MfaVerificationScreen."));
        openChallenge(*failure);
        return;
    }
    logDiagnostic(QStringLiteral("[LOGIN_SCREEN] Erreur non-MFA. Affichage du SnackBar."));
    // A screen pushed above this one (the sign-up) shows its own failures; the same text twice would be
    // noise.
    if (!coveredByAnotherScreen()) {
        framework::SnackBar::showOn(*window(), shown, framework::SnackBar::Options{});
    }
}

// The navigator's top page may be this screen or a widget that contains it; both count as
// uncovered, as does having no navigator or no top page. Any other page on top covers the screen.
bool LoginScreen::coveredByAnotherScreen() const {
    const framework::Navigator* navigator = framework::Navigator::of(this);
    const QWidget* top = navigator != nullptr ? navigator->top() : nullptr;
    return top != nullptr && top != this && !top->isAncestorOf(this);
}

// Hands the failure on to the verification screen, which continues from it. Without a navigator
// nothing is opened. A std::exception from building or pushing the screen is logged and stops
// here, because the call comes from a state listener.
void LoginScreen::openChallenge(const AuthFailure& challenge) {
    auto* navigator = framework::Navigator::of(this);
    if (navigator == nullptr) {
        return;
    }
    try {
        navigator->push(new MfaVerificationScreen(m_container, challenge),
                        QStringLiteral("mfaVerificationScreen"));
        logDiagnostic(
            QStringLiteral("[LOGIN_SCREEN] Navigation vers MfaVerificationScreen lancé avec succès."));
    } catch (const std::exception& error) {
        logDiagnostic(QStringLiteral("[LOGIN_SCREEN] CRASH lors du push vers MfaVerificationScreen: ") +
                      framework::errorTextForm(error) + QLatin1Char('\n') + shell::currentStackTrace());
    }
}

// Writes the current members into the widgets and changes no member itself, so it can be called
// repeatedly once the cards exist. Callers have to set their members first.
void LoginScreen::refresh() {
    m_signIn->setText(
        m_localisation.tr(m_loading ? "auth.login.button_signing_in" : "auth.login.button_sign_in"));
    m_signIn->setEnabled(!m_loading);
    m_quickLogin->setEnabled(!m_loading);
    // Both flags are required: a machine that can verify its user but has no stored e-mail shows
    // no quick login.
    m_quickLoginBlock->setVisible(m_biometricAvailable && m_hasStoredEmail);
    m_version->setText(m_versionLabel);
    m_version->setVisible(!m_versionLabel.isEmpty());
}

} // namespace quorvantis::auth

#include "moc_login_screen.cpp"
