/*
 * Gates an administrator panel behind the sign-in state and a code check, and shows one view at a
 * time for the state it is in. Changes of user, width, filters and verification replies store
 * their values in members and then call rebuild(), which picks the view and hands it to place(). A
 * view is kept while its kind and key still match, so typing in a field does not destroy the
 * field. The two coroutines outlive the click that starts them, so after their await they check
 * that the screen still exists before touching its members.
 */
#include "dashboards/admin/admin_dashboard_screen.h"

#include "dashboards/admin/admin_accounts_section.h"
#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_overview_section.h"
#include "dashboards/admin/admin_providers.h"
#include "dashboards/admin/admin_restricted_page.h"
#include "dashboards/admin/admin_reverification_page.h"
#include "dashboards/admin/admin_text.h"
#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "session_providers.h"
#include "settings/app_settings.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

using framework::Palette;

// The bound itself counts as wide: 1024 gives the sidebar layout, 1023 the app bar layout.
constexpr int kDesktopMinimumWidth = 1024;

// Rethrowing is the way to reach the exception held by the pointer. A null pointer gives an empty
// string.
QString errorText(const std::exception_ptr& error) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& failure) {
        return framework::errorTextForm(failure);
    }
    return {};
}

// A page in the light background colour holding child at its centre.
QWidget* paperPage(const QString& objectName, QWidget* child) {
    QFrame* page = AdminText::box(objectName, Palette::paper, 0);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

} // namespace

// The accounts are loaded once here and then edited in place, so adjustments survive a change of
// view or layout for as long as the screen lives.
AdminDashboardScreen::AdminDashboardScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_ref(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_accounts(container.read(adminDashboardSourceProvider)->loadAccounts()) {
    setObjectName(QStringLiteral("adminDashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_unlock.setSingleShot(true);
    // Ends a lock set by applyVerification(): dropping the value enables the confirm button again
    // through showReverification(), and the message about the wait goes with it.
    connect(&m_unlock, &QTimer::timeout, this, [this] {
        m_lockedUntil.reset();
        m_status.clear();
        rebuild();
    });
    // Subscribes last, because followUser() uses the layout and the timer set up above.
    m_ref.watch(auth::authStateProvider, [this](const AuthState& state) { followUser(state); });
}

// Null and empty count as missing; otherwise the length is taken as typed, without trimming. "123"
// has size 3 and is too short, "1234" passes. This is a check of form, the backend decides whether
// the code is right.
std::optional<QString> AdminDashboardScreen::validateAdminCode(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
        return QStringLiteral("ui.admin_dashboard_screen.code_obligatoire");
    }
    if (text->size() < 4) {
        return QStringLiteral("ui.admin_dashboard_screen.code_trop_court");
    }
    return std::nullopt;
}

// Stores the state first, since rebuild() and administrator() read m_auth. Nobody signed in is
// represented by an empty uid, which is also the initial m_uid, so a first state without a user
// resets nothing.
void AdminDashboardScreen::followUser(const AuthState& state) {
    m_auth = state;
    const std::optional<framework::HostedUser>* user = state.valueOrNull();
    // While loading again or after an error the value kept from before still names the user.
    const QString uid = user != nullptr && user->has_value() ? (*user)->uid : QString();
    if (uid != m_uid) {
        // Another user (or nobody): nothing of the previous one's verification carries over.
        m_uid = uid;
        // confirmAdminCode() compares this number after its await. Comparing uids instead would
        // accept an old reply after signing out and in again as the same user.
        ++m_userGeneration;
        m_isVerified = false;
        m_isCodeRejected = false;
        m_code.clear();
        m_validationKey.reset();
        m_status.clear();
        m_lockedUntil.reset();
        m_unlock.stop();
        m_notAdministrator = false;
    }
    // Runs for an unchanged user too, because the state may have moved between loading, error and
    // data.
    rebuild();
}

// Gives a value when the state holds data, a user is present and the address matches. rebuild()
// treats an empty result as a refusal and shows the restricted page.
std::optional<framework::HostedUser> AdminDashboardScreen::administrator() const {
    if (!m_auth.hasData()) {
        return std::nullopt;
    }
    const std::optional<framework::HostedUser>* user = m_auth.valueOrNull();
    if (user == nullptr || !user->has_value()) {
        return std::nullopt;
    }
    const framework::HostedUser& signedIn = **user;
    // Exactly the configured address, letter case included. Whether the account proved it owns the address
    // is the backend's to say: the signed-in value keeps the flag it had at sign-in, so an address verified
    // since would be refused here.
    if (signedIn.email != QLatin1String(framework::settings::kAdministratorEmail)) {
        return std::nullopt;
    }
    return signedIn;
}

void AdminDashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Compares with the layout last built, so going from 1100 to 1200 does nothing while 1023 to
    // 1024 rebuilds. The flag itself is updated in rebuild().
    if ((width() >= kDesktopMinimumWidth) != m_isWideLayout) {
        rebuild();
    }
}

// The order of the tests is the gate: loading, error, refusal, missing verification, and the
// dashboard last. A test moved below the dashboard branch would no longer protect it. Calling this
// repeatedly is cheap, as a view that still fits is left in place.
void AdminDashboardScreen::rebuild() {
    m_isWideLayout = width() >= kDesktopMinimumWidth;
    if (m_auth.isLoading()) {
        // m_view starts as waiting before any widget exists, so the null test is what gets the
        // first waiting view built.
        if (m_view != View::waiting || m_current == nullptr) {
            place(waitingView(), View::waiting);
        }
        return;
    }
    if (m_auth.hasError()) {
        const QString text = errorText(m_auth.error());
        if (m_view != View::error || m_viewKey != text) {
            place(errorView(text), View::error);
            // Set after place(), which clears the key. Set before it, the key would be lost and
            // the view would be built anew on the next call.
            m_viewKey = text;
        }
        return;
    }
    const std::optional<framework::HostedUser> admin = administrator();
    // A refusal by the backend outweighs a matching address and holds until the uid changes.
    if (!admin || m_notAdministrator) {
        if (m_view != View::restricted) {
            place(restrictedView(), View::restricted);
        }
        return;
    }
    if (!m_isVerified) {
        // Keyed by uid, because the page is built with the address of one user and must be
        // replaced for another.
        if (m_view != View::reverification || m_viewKey != admin->uid) {
            place(reverificationView(admin->email), View::reverification);
            m_viewKey = admin->uid;
        }
        // The page stays as it is and receives the current messages and button states.
        showReverification();
        return;
    }
    // Crossing the width limit changes the key and replaces the whole frame. Search, filter and
    // order survive because they live in the screen, not in the section.
    const QString frameKey = m_isWideLayout ? QStringLiteral("wide") : QStringLiteral("narrow");
    if (m_view != View::dashboard || m_viewKey != frameKey) {
        place(dashboardFrame(), View::dashboard);
        m_viewKey = frameKey;
    }
    showAccounts();
}

// Takes over widget and retires the previous view. Clears the key, so a caller that uses one sets
// it afterwards.
void AdminDashboardScreen::place(QWidget* widget, View view) {
    if (m_current != nullptr) {
        layout()->removeWidget(m_current);
        // Out of the screen at once, deleted once the event that replaced it is over.
        m_current->hide();
        m_current->setParent(nullptr);
        // A direct delete could destroy the button or field whose signal is still being delivered,
        // for instance when the lock button leads here.
        m_current->deleteLater();
    }
    m_current = widget;
    m_view = view;
    m_viewKey.clear();
    layout()->addWidget(widget);
    // Shown now, not on the layout's queued show: what the page says counts from this event on.
    widget->show();
}

QWidget* AdminDashboardScreen::waitingView() {
    auto* indicator = new framework::CircularProgressIndicator();
    indicator->setColor(Palette::gold);
    indicator->setObjectName(QStringLiteral("adminDashboardWaiting"));
    return paperPage(QStringLiteral("adminDashboardWaitingView"), indicator);
}

QWidget* AdminDashboardScreen::errorView(const QString& text) {
    QLabel* label = AdminText::label(
        QStringLiteral("adminDashboardError"),
        m_localisation.tr("ui.admin_dashboard_screen.erreur", {{QStringLiteral("err"), text}}), 15,
        QFont::Normal, Palette::ink);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return paperPage(QStringLiteral("adminDashboardErrorView"), label);
}

QWidget* AdminDashboardScreen::restrictedView() {
    auto* page = new AdminRestrictedPage(m_localisation);
    connect(page, &AdminRestrictedPage::backRequested, this, &AdminDashboardScreen::goBack);
    return page;
}

QWidget* AdminDashboardScreen::reverificationView(const QString& email) {
    auto* page = new AdminReverificationPage(m_localisation, email);
    // Filled before the connection below, so restoring the text is not reported back as an edit.
    page->codeField()->setText(m_code);
    connect(page->codeField(), &QLineEdit::textChanged, this, [this](const QString& text) { m_code = text; });
    // The slot cannot await, so the coroutine is started detached and guards itself against the
    // screen's end.
    connect(page, &AdminReverificationPage::confirmRequested, this,
            [this] { framework::startDetached(confirmAdminCode()); });
    connect(page, &AdminReverificationPage::backupCodeRequested, this,
            [this] { framework::startDetached(requestBackupCode()); });
    connect(page, &AdminReverificationPage::backRequested, this, &AdminDashboardScreen::goBack);
    return page;
}

AdminReverificationPage* AdminDashboardScreen::reverificationPage() const {
    return m_view == View::reverification ? qobject_cast<AdminReverificationPage*>(m_current) : nullptr;
}

// Pushes the verification state into the page and does nothing when another view is shown, so
// callers need not check.
void AdminDashboardScreen::showReverification() {
    AdminReverificationPage* page = reverificationPage();
    if (page == nullptr) {
        return;
    }
    // Setting the text moves the cursor to the end, so the field is left alone when it already
    // agrees.
    if (page->codeField()->text() != m_code) {
        page->codeField()->setText(m_code);
    }
    AdminReverificationPage::View view;
    view.validationKey = m_validationKey.value_or(QString());
    view.codeRejected = m_isCodeRejected;
    view.status = m_status;
    view.busy = m_verifying;
    view.confirmEnabled = !m_lockedUntil.has_value();
    page->showView(view);
}

QWidget* AdminDashboardScreen::dashboardBody() {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("adminDashboardBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("adminDashboardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 0);
    column->setSpacing(24);
    // Read anew for each frame built, unlike the accounts, which are kept in m_accounts.
    column->addWidget(new AdminOverviewSection(
        m_localisation, m_container.read(adminDashboardSourceProvider)->loadOverview()));
    // The handlers store the value and rebuild. With the frame key unchanged, the same section is
    // shown again before the handler returns, so the section is re-entered from its own signal.
    AdminAccountsSection::Handlers handlers;
    handlers.setAccountSearch = [this](const QString& text) {
        m_accountSearch = text;
        rebuild();
    };
    handlers.setPlanFilter = [this](const QString& filter) {
        m_planFilter = filter;
        rebuild();
    };
    handlers.setSortKey = [this](const QString& key) {
        m_sortKey = key;
        rebuild();
    };
    // The section is given a span over m_accounts, so account refers to the screen's own record
    // and no copy needs writing back. Four fields change; rebuilding lets the section apply its
    // filter and order to the new values.
    handlers.writePlanAdjustment = [this](AdminAccount& account, const PlanAdjustment& values) {
        account.creditBalance = values.creditBalance;
        account.monthlyCreditsQuota = values.monthlyCreditsQuota;
        account.customPriceEur = values.customPriceEur;
        account.storageLimitMb = values.storageLimitMb;
        rebuild();
    };
    // Assigned while the former frame may still be in place. The pointer then follows the new
    // section, and the later deletion of the old one does not clear it.
    m_section = new AdminAccountsSection(m_localisation, std::move(handlers));
    column->addWidget(m_section);
    column->addSpacing(40);
    column->addStretch();
    scroll->setWidget(content);
    AdminText::seeThrough(*scroll);
    return scroll;
}

QWidget* AdminDashboardScreen::dashboardFrame() {
    QFrame* frame = AdminText::box(QStringLiteral("adminDashboardFrame"), Palette::paper, 0);
    if (m_isWideLayout) {
        frame->setProperty("layout", QStringLiteral("wide"));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new shell::DesktopSidebar(
            m_localisation, 7, QString::fromLatin1(framework::settings::kAdministratorEmail), true));
        // The stretch gives the body the width the sidebar leaves.
        row->addWidget(dashboardBody(), 1);
        return frame;
    }
    frame->setProperty("layout", QStringLiteral("narrow"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new framework::PageAppBar(QStringLiteral("adminDashboard"),
                                          m_localisation.tr("ui.admin_dashboard_screen.zk_admin_panel"),
                                          m_localisation.tr("ui.admin_dashboard_screen.retour_au_cockpit"));
    connect(bar->backButton(), &QAbstractButton::clicked, this, &AdminDashboardScreen::goBack);
    auto* lock = new QToolButton();
    lock->setObjectName(QStringLiteral("adminDashboardLock"));
    lock->setIcon(QIcon(adminGlyphIcon(shell::SidebarGlyph::adminDashboard, Palette::gold, 22)));
    lock->setIconSize(QSize(22, 22));
    lock->setAutoRaise(true);
    lock->setCursor(Qt::PointingHandCursor);
    lock->setToolTip(m_localisation.tr("ui.admin_dashboard_screen.verrouiller_la_session"));
    // The button has an icon and no text, so the tooltip also serves as its name for screen
    // readers.
    lock->setAccessibleName(lock->toolTip());
    connect(lock, &QToolButton::clicked, this, &AdminDashboardScreen::lockAdminSession);
    bar->addTrailing(lock);
    column->addWidget(bar);
    column->addWidget(dashboardBody(), 1);
    return frame;
}

// The section keys its cards by the address of the record. While it lives, m_accounts must not
// grow, shrink or be reordered, or those keys would point to other records or to none; the section
// is given the order as a key instead.
void AdminDashboardScreen::showAccounts() {
    if (m_section != nullptr) {
        m_section->showAccounts(m_accounts, m_accountSearch, m_planFilter, m_sortKey);
    }
}

void AdminDashboardScreen::goBack() {
    shell::goBackOrHome(*this);
}

// Without the verified flag rebuild() falls back to the code page. The code is cleared first, so
// that page is built with an empty field.
void AdminDashboardScreen::lockAdminSession() {
    m_isVerified = false;
    m_code.clear();
    m_validationKey.reset();
    rebuild();
}

QCoro::Task<> AdminDashboardScreen::confirmAdminCode() {
    // Allows one check at a time and none during a lock, even if the call does not come from the
    // button.
    if (m_verifying || m_lockedUntil) {
        co_return;
    }
    // Assigned on success too, which removes the message of an earlier failed attempt.
    m_validationKey = validateAdminCode(m_code);
    if (m_validationKey) {
        showReverification();
        co_return;
    }
    // The generation and the code are copied before the await, since the user and the field can
    // both change while the reply is pending.
    const int generation = m_userGeneration;
    const QString code = m_code;
    m_verifying = true;
    m_status.clear();
    showReverification();
    const framework::MountedGuard guard(this);
    // The coroutine holds its own share of the service, so it stays alive during the call even if
    // the screen goes away.
    const std::shared_ptr<AdminVerificationService> service =
        m_container.read(adminVerificationServiceProvider);
    const AdminVerificationResult result = co_await service->verifyAdminCode(code);
    // Once the screen is gone, its members must not be touched, so this test comes before the
    // first use of them.
    if (!guard.mounted()) {
        co_return;
    }
    // Cleared before the generation is compared, so that a dropped reply also frees the confirm
    // button for the present user.
    m_verifying = false;
    // A reply for a session that is no longer the signed-in one says nothing about the present one.
    if (generation == m_userGeneration) {
        applyVerification(result);
    }
    rebuild();
}

// Changes state without drawing; the caller rebuilds afterwards. A rejected code stays in the
// field for correction, and an unavailable service leaves confirming possible at once.
void AdminDashboardScreen::applyVerification(const AdminVerificationResult& result) {
    using Outcome = AdminVerificationResult::Outcome;
    switch (result.outcome) {
    case Outcome::accepted:
        m_isVerified = true;
        m_isCodeRejected = false;
        break;
    case Outcome::rejected:
        m_isCodeRejected = true;
        break;
    case Outcome::locked:
        m_status = m_localisation.tr("ui.admin_dashboard_screen.trop_de_tentatives",
                                     {{QStringLiteral("minutes"), QString::number(result.lockedMinutes)}});
        // The presence of this value blocks confirming, not its expiry, so the timer must run to
        // lift it. With lockedMinutes at 15 both are set to 15 minutes and the timer fires after
        // 900000 ms.
        m_lockedUntil = QDeadlineTimer(std::chrono::minutes(result.lockedMinutes));
        m_unlock.start(std::chrono::minutes(result.lockedMinutes));
        break;
    case Outcome::notAdministrator:
        m_notAdministrator = true;
        break;
    case Outcome::unavailable:
        m_status = m_localisation.tr("ui.admin_dashboard_screen.verification_indisponible");
        break;
    }
}

QCoro::Task<> AdminDashboardScreen::requestBackupCode() {
    // Has its own flag, apart from m_verifying, so a backup code can be requested while a check is
    // running or confirming is locked.
    if (m_sendingBackupCode) {
        co_return;
    }
    m_sendingBackupCode = true;
    const framework::MountedGuard guard(this);
    const std::shared_ptr<AdminVerificationService> service =
        m_container.read(adminVerificationServiceProvider);
    const bool sent = co_await service->requestAdminBackupCode();
    if (!guard.mounted()) {
        co_return;
    }
    m_sendingBackupCode = false;
    framework::SnackBar::Options options;
    options.background = sent ? Palette::gold : Palette::adminCodeRejectedRed;
    // Shown on the window rather than on the page, which may have been replaced during the wait.
    framework::SnackBar::showOn(
        *window(),
        m_localisation.tr(sent ? "ui.admin_dashboard_screen.un_e_mail_de_reinitialisation"
                               : "ui.admin_dashboard_screen.envoi_du_code_impossible"),
        options);
}

} // namespace quorvantis::dashboards

#include "moc_admin_dashboard_screen.cpp"
