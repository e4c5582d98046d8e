/*
 * Chooses which page of a stack to show from two watched states, the signed-in account and its
 * billing information. A change of either runs update, which goes from the account to the figures
 * and stops at the first state that settles the page. The two layouts are built only when there
 * are figures to show, and again when the email changes; otherwise they are refilled. Their
 * requests run as actions on BillingScreenState, whose checkout signal comes back to both layouts
 * and the overlay.
 */
#include "billing/screens/billing_screen.h"

#include "billing/billing_providers.h"
#include "billing/screens/billing_busy_overlay.h"
#include "billing/screens/billing_desktop_layout.h"
#include "billing/screens/billing_mobile_layout.h"
#include "billing/screens/billing_screen_state.h"
#include "billing/screens/history_tab_controller.h"
#include "errors/error_text_form.h"
#include "lifecycle/app_lifecycle_provider.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/after_first_frame.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/text_label.h"

#include <QDateTime>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

// An exception_ptr cannot be read directly, so the error is thrown again and caught by reference
// to reach its message.
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return framework::errorTextForm(failure);
    }
}

} // namespace

BillingScreen::BillingScreen(framework::state::ProviderContainer& container, SubscriptionCard::Clock clock,
                             QWidget* parent)
    : QWidget(parent)
    , m_ref(container)
    , m_texts(*container.read(framework::localisationProvider))
    , m_clock(std::move(clock))
    , m_lifecycle(container.read(framework::appLifecycleProvider))
    , m_state(new BillingScreenState(container, this))
    , m_tabs(new HistoryTabController(this))
    , m_pages(new QStackedWidget) {
    setObjectName(QStringLiteral("billingScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Palette::paper);
    setPalette(palette);

    auto* indicator = new framework::CircularProgressIndicator(40);
    indicator->setColor(Palette::gold);
    // The first page added to a QStackedWidget becomes the current one, so the loading page must
    // stay first: it shows until update picks another.
    m_loading = centredPage(QStringLiteral("billingLoading"), indicator);
    m_authError = framework::textLabel(QStringLiteral("billingAuthErrorText"), {}, TextStyles::body(),
                                       Palette::billingErrorRed);
    m_authError->setAlignment(Qt::AlignCenter);
    m_authErrorPage = centredPage(QStringLiteral("billingAuthError"), m_authError);
    m_errorPanel = errorPanel();
    auto* signedOut = framework::textLabel(QStringLiteral("billingSignedOutText"),
                                           m_texts.tr("ui.billing_screen.veuillez_vous_connecter_pour_voir"),
                                           TextStyles::body(), Palette::billingHintGrey);
    signedOut->setAlignment(Qt::AlignCenter);
    m_signedOut = centredPage(QStringLiteral("billingSignedOut"), signedOut);
    m_pages->setObjectName(QStringLiteral("billingPages"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Created after the pages are placed in the screen and kept out of its layout, so it lies
    // above them.
    m_overlay = new BillingBusyOverlay(m_texts, this);

    connect(m_state, &BillingScreenState::checkoutInProgressChanged, this, [this](bool busy) {
        // Both layouts are built together, so one test covers the two. A change before they exist
        // is not lost, as buildLayouts reads the current value.
        if (m_desktop != nullptr) {
            m_desktop->setCheckoutInProgress(busy);
            m_mobile->setCheckoutInProgress(busy);
        }
        m_overlay->setBusy(busy);
    });
    m_ref.watch(auth::authStateProvider, [this](const auto&) { update(); });
    m_ref.watch(billingInfoProvider, [this](const auto&) { update(); });
    // The connection ends with the page.
    connect(m_lifecycle.get(), &framework::AppLifecycle::stateChanged, this,
            [this](framework::AppLifecycle::State state) {
                if (state == framework::AppLifecycle::State::resumed) {
                    refresh();
                }
            });
    new framework::AfterFirstFrame(*this, [this] { refresh(); });
}

BillingScreen::~BillingScreen() = default;

SubscriptionCard::Clock BillingScreen::systemClock() {
    return [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
}

QWidget* BillingScreen::centredPage(const QString& objectName, QWidget* content) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_pages->addWidget(page);
    return page;
}

QWidget* BillingScreen::errorPanel() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QFont iconFont = TextStyles::title();
    iconFont.setPixelSize(56);
    auto* icon = framework::textLabel(QStringLiteral("billingErrorIcon"), QStringLiteral("⚠"), iconFont,
                                      Palette::billingErrorRed);
    icon->setAlignment(Qt::AlignCenter);
    auto* text = framework::textLabel(QStringLiteral("billingErrorText"),
                                      m_texts.tr("ui.billing_screen.une_erreur_est_survenue_lors"),
                                      TextStyles::body(), Palette::ink);
    text->setAlignment(Qt::AlignCenter);
    auto* retry =
        new framework::AppButton(QStringLiteral("billingRetry"), m_texts.tr("ui.billing_screen.reessayer"));
    connect(retry, &QPushButton::clicked, this, [this] { refresh(); });
    column->addWidget(icon);
    column->addWidget(text);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    // Returns the page that centredPage put in the stack, not the panel: only a direct member of
    // the stack can be made current.
    return centredPage(QStringLiteral("billingErrorPanel"), panel);
}

// Does not wait for the read; its result arrives through the watch on billingInfoProvider, which
// runs update.
void BillingScreen::refresh() {
    framework::startDetached(m_ref.notifier(billingInfoProvider).refreshBillingInfo());
}

// Hides QWidget::update: inside this class the call picks a page and does not ask for a repaint.
void BillingScreen::update() {
    const auto& auth = m_ref.read(auth::authStateProvider);
    if (auth.hasError()) {
        m_authError->setText(m_texts.tr("ui.billing_screen.erreur_d_authentification",
                                        {{QStringLiteral("err"), errorText(auth.error())}}));
        m_pages->setCurrentWidget(m_authErrorPage);
        return;
    }
    // There are two levels of absence: a null pointer means the account is not known yet, an empty
    // optional behind it means nobody is signed in.
    const auto* user = auth.valueOrNull();
    if (user == nullptr) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    if (!user->has_value()) {
        // Whatever a read without an account gave: there is nothing to show until someone signs in.
        m_pages->setCurrentWidget(m_signedOut);
        return;
    }
    const auto& billing = m_ref.read(billingInfoProvider);
    // Tested before the value, so the indicator shows as long as the state reports loading,
    // whatever else it holds.
    if (billing.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    const auto* info = billing.valueOrNull();
    if (billing.hasError() || info == nullptr) {
        m_pages->setCurrentWidget(m_errorPanel);
        return;
    }
    if (!info->has_value()) {
        // No figures for a signed-in user means the read failed: it may be tried again.
        m_pages->setCurrentWidget(m_errorPanel);
        return;
    }
    showBilling(**info, (*user)->email);
}

void BillingScreen::showBilling(const BillingInfo& info, const QString& userEmail) {
    // The email is handed to the desktop layout when it is built, together with the administrator
    // test, so another account needs new layouts. With the same email the widgets are kept and
    // refilled.
    if (m_responsive == nullptr || userEmail != m_layoutsEmail) {
        buildLayouts(userEmail);
    }
    // Both are filled, the one out of sight too, so crossing the width limit shows current figures
    // at once.
    m_desktop->setBillingInfo(info);
    m_mobile->setBillingInfo(info);
    m_pages->setCurrentWidget(m_responsive);
}

void BillingScreen::buildLayouts(const QString& userEmail) {
    if (m_responsive != nullptr) {
        // removeWidget takes the old layouts out of the stack without deleting them. deleteLater
        // waits for the event loop, so code of theirs that is still running can finish first.
        m_pages->removeWidget(m_responsive);
        m_responsive->deleteLater();
    }
    // Both layouts get copies of the same actions, which capture the screen and use its one state,
    // so a checkout started in either is shared with the other.
    BillingActions actions;
    actions.purchase = [this](const QString& packId, const QString& packName) {
        framework::startDetached(m_state->purchasePack(*this, packId, packName));
    };
    actions.cancelSubscription = [this] {
        framework::startDetached(m_state->confirmCancelSubscription(*this));
    };
    actions.requestQuote = [this] {
        framework::startDetached(m_state->requestDaxQuote(*this));
    };
    m_layoutsEmail = userEmail;
    m_mobile = new BillingMobileLayout(m_texts, *m_tabs, actions, m_clock);
    m_desktop = new BillingDesktopLayout(m_texts, *m_tabs, actions, userEmail,
                                         shell::DesktopSidebar::isAdministrator(userEmail), m_clock);
    m_responsive = new shell::ResponsiveLayout(m_mobile, m_desktop);
    m_responsive->setObjectName(QStringLiteral("billingResponsive"));
    m_pages->addWidget(m_responsive);
    // The signal reports only changes, so new layouts are told the present state here; otherwise a
    // checkout running across a change of account would go unnoticed by them.
    m_desktop->setCheckoutInProgress(m_state->checkoutInProgress());
    m_mobile->setCheckoutInProgress(m_state->checkoutInProgress());
}

} // namespace quorvantis::billing

#include "moc_billing_screen.cpp"
