/*
 * Shows one of four stacked pages, loading, unavailable, failed or content, according to the
 * latest value of referralStatusProvider. The constructor builds the pages once and starts
 * watching; present() then picks the page, and showStatus() fills the content's labels and stores
 * the status in m_status for the copy and share buttons. Retry and an applied code do not touch
 * the widgets: they invalidate the provider, and the new value comes back through present().
 */
#include "billing/screens/referral_screen.h"

#include "billing/billing_providers.h"
#include "billing/referral_unavailable_exception.h"
#include "billing/screens/referral_code_dialog.h"
#include "billing/screens/referral_icons.h"
#include "billing/screens/share_referral_code.h"
#include "format/locale_format.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/centred_message.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"
#include "widgets/scrollable_column.h"
#include "widgets/tappable_card.h"
#include "widgets/text_label.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;

constexpr int kReferralPagePadding = 20;
constexpr int kReferralCardPadding = 20;
constexpr int kReferralCardRadius = 24;
constexpr int kReferralCodeSize = 30;
constexpr qreal kReferralCodeSpacing = 4;

// A white card with the page's light border and large corners; the style names the card alone, so the
// widgets inside keep theirs.
void styleReferralCard(QWidget& card) {
    // The selector uses the object name as it is now, so the card must be named before this call.
    // The first arg() fills %1 to %3 in one pass and the second one fills %4.
    card.setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(card.objectName(), Palette::white.name(), Palette::referralCardBorder.name())
                           .arg(kReferralCardRadius));
}

} // namespace

// m_texts is read through the container parameter, because m_ref, the last member, is not
// constructed yet at that point.
ReferralScreen::ReferralScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_states(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("referralScreen"));
    // A QWidget subclass without its own painting shows no style sheet background unless this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#referralScreen { background: %1; }").arg(Palette::paper.name()));

    auto* bar = new framework::PageAppBar(QStringLiteral("referral"), m_texts.tr("referral.title"),
                                          m_texts.tr("ui.page_app_bar.retour"));

    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("referralLoading"));
    auto* spinner = new framework::CircularProgressIndicator();
    spinner->setColor(Palette::gold);
    (new QVBoxLayout(m_loading))->addWidget(spinner, 0, Qt::AlignCenter);

    m_unavailable = framework::centredMessage(QStringLiteral("referralUnavailable"),
                                              m_texts.tr("referral.unavailable"), kReferralPagePadding);
    auto* retry =
        new AppButton(QStringLiteral("referralRetry"), m_texts.tr("referral.retry"), AppButton::Kind::text);
    connect(retry, &QPushButton::clicked, this,
            [this] { m_ref.container().invalidate(referralStatusProvider); });
    m_failed = framework::centredMessage(QStringLiteral("referralFailed"),
                                         m_texts.tr("referral.error_failed"), kReferralPagePadding, retry);
    m_content = buildContent();
    // QStackedWidget makes the first widget added its current one, so the loading page shows until
    // present() chooses.
    for (QWidget* state : {m_loading, m_unavailable, m_failed, m_content}) {
        m_states->addWidget(state);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(m_states, 1);

    // Watching starts last: present() uses m_states and the labels made in buildContent(), which
    // must exist when a value arrives.
    m_ref.watch(referralStatusProvider,
                [this](const framework::state::AsyncValue<ReferralStatus>& value) { present(value); });
}

QString ReferralScreen::reasonText(const framework::Localisation& texts,
                                   const std::optional<QString>& reason) {
    // The static table holds only keys; the text is looked up on each call, so it follows the
    // Localisation passed in.
    static const struct {
        const char* reason;
        const char* key;
    } kReasons[] = {
        {"phone_reused", framework::translationKey("referral.reason_phone_reused")},
        {"email_reused", framework::translationKey("referral.reason_email_reused")},
        {"disposable_email", framework::translationKey("referral.reason_disposable_email")},
    };
    for (const auto& row : kReasons) {
        // The comparison is exact and case-sensitive, and an empty optional equals no row, so
        // "Phone_reused" and a missing reason both end at the unknown text.
        if (reason == QLatin1String(row.reason)) {
            return texts.tr(row.key);
        }
    }
    return texts.tr("referral.reason_unknown");
}

QCoro::Task<> ReferralScreen::enterReferralCode() {
    // The page can be destroyed while the dialog is open, so self is checked before m_ref is used
    // again.
    const QPointer<ReferralScreen> self(this);
    const std::optional<bool> applied = co_await showReferralCodeDialog(m_ref.container(), *this);
    // Comparing the optional with true leaves out both false and no value, so neither a cancel nor
    // a dismissal fetches the status again.
    if (self && applied == true) {
        m_ref.container().invalidate(referralStatusProvider);
    }
}

// The status labels start empty and are kept as members for showStatus() to fill; present()
// switches to this page only after that.
QWidget* ReferralScreen::buildContent() {
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("referralColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kReferralPagePadding, kReferralPagePadding, kReferralPagePadding,
                               kReferralPagePadding);
    layout->setSpacing(16);
    layout->addWidget(framework::textLabel(QStringLiteral("referralIntro"), m_texts.tr("referral.intro"),
                                           TextStyles::body(), Palette::referralIntroGrey));
    layout->addWidget(buildCodeCard());
    m_rewarded =
        framework::textLabel(QStringLiteral("referralRewarded"), QString(), TextStyles::body(), Palette::ink);
    layout->addWidget(m_rewarded);
    m_pending = framework::textLabel(QStringLiteral("referralPending"), QString(), TextStyles::caption(),
                                     Palette::mutedText);
    layout->addWidget(m_pending);
    m_ineligible = framework::textLabel(QStringLiteral("referralIneligible"), QString(),
                                        TextStyles::caption(), Palette::referralErrorRed);
    layout->addWidget(m_ineligible);
    m_applyRow = buildApplyRow();
    layout->addWidget(m_applyRow);
    layout->addStretch();
    return framework::scrollableColumn(QStringLiteral("referralContent"), column, kMaxContentWidth);
}

QWidget* ReferralScreen::buildCodeCard() {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("referralCodeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    styleReferralCard(*card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(kReferralCardPadding, kReferralCardPadding, kReferralCardPadding,
                               kReferralCardPadding);
    layout->setSpacing(8);
    layout->addWidget(framework::textLabel(QStringLiteral("referralYourCode"),
                                           m_texts.tr("referral.your_code"), TextStyles::caption(),
                                           Palette::mutedText));
    m_code = framework::textLabel(QStringLiteral("referralCode"), QString(),
                                  TextStyles::code(kReferralCodeSize, kReferralCodeSpacing), Palette::ink);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One line as wide as the code, at the reading start: a wrapped label would align the Latin code to
    // the left of a right-to-left page.
    m_code->setWordWrap(false);
    layout->addWidget(m_code, 0, Qt::AlignLeading);

    auto* buttons = new framework::WrapLayout(12, 8);
    auto* copy =
        new AppButton(QStringLiteral("referralCopy"), m_texts.tr("referral.copy"), AppButton::Kind::outlined);
    copy->setIcon(referralCopyIcon(Palette::gold));
    copy->setCursor(Qt::PointingHandCursor);
    // m_status is read at the click and not when the button is built, so the code copied is that
    // of the last status shown.
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        if (m_status) {
            framework::startDetached(
                shell::copyToClipboard(*copy, m_status->code, m_texts.tr("referral.copied")));
        }
    });
    buttons->addWidget(copy);
    auto* share = new AppButton(QStringLiteral("referralShare"), m_texts.tr("referral.share"));
    share->setIcon(referralShareIcon(Palette::white));
    share->setCursor(Qt::PointingHandCursor);
    share->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                             .arg(Palette::gold.name(), Palette::white.name()));
    connect(share, &QPushButton::clicked, this, [this, share] {
        if (m_status) {
            // shareReferralCode() takes the status by value, so a newer one arriving during the
            // share does not change what the coroutine holds.
            framework::startDetached(shareReferralCode(m_ref.container(), *m_status, *share));
        }
    });
    buttons->addWidget(share);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    return card;
}

QWidget* ReferralScreen::buildApplyRow() {
    auto* row = new framework::TappableCard(QStringLiteral("referralHaveCode"));
    styleReferralCard(*row);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 14, 16, 14);
    line->setSpacing(16);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("referralHaveCodeIcon"));
    icon->setPixmap(referralGiftPixmap(Palette::gold));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QFont titleFont = TextStyles::body();
    titleFont.setWeight(QFont::DemiBold);
    texts->addWidget(framework::textLabel(QStringLiteral("referralHaveCodeTitle"),
                                          m_texts.tr("referral.have_code"), titleFont, Palette::ink));
    m_applyUntil = framework::textLabel(QStringLiteral("referralApplyUntil"), QString(),
                                        TextStyles::caption(), Palette::mutedText);
    texts->addWidget(m_applyUntil);
    line->addLayout(texts, 1);
    auto* chevron = new QLabel();
    chevron->setObjectName(QStringLiteral("referralHaveCodeChevron"));
    // Qt does not mirror a label's pixmap for right-to-left pages, so the glyph is drawn for the
    // direction. The page is asked for it, as the new label has no parent yet to inherit one from.
    chevron->setPixmap(referralChevronPixmap(Palette::mutedText, layoutDirection()));
    line->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(row, &framework::TappableCard::tapped, this,
            [this] { framework::startDetached(enterReferralCode()); });
    return row;
}

// The error is tested before the value, so a failure takes over the page even if the AsyncValue
// also holds a status; with neither, the page is loading.
void ReferralScreen::present(const framework::state::AsyncValue<ReferralStatus>& value) {
    if (value.hasError()) {
        bool unavailable = false;
        // An exception_ptr gives up the type it holds only when rethrown. Handlers are tried in
        // order, so the specific one has to stay above the general one.
        try {
            std::rethrow_exception(value.error());
        } catch (const ReferralUnavailableException&) {
            unavailable = true;
        } catch (const std::exception&) {
            // Every other failure offers the retry.
        }
        m_states->setCurrentWidget(unavailable ? m_unavailable : m_failed);
        return;
    }
    const ReferralStatus* status = value.valueOrNull();
    if (status == nullptr) {
        m_states->setCurrentWidget(m_loading);
        return;
    }
    // The labels are filled before the switch, so the content page does not open empty on the
    // first load.
    showStatus(*status);
    m_states->setCurrentWidget(m_content);
}

void ReferralScreen::showStatus(const ReferralStatus& status) {
    // Keeps a copy, as the buttons need the status at some later click, when this reference may be
    // gone.
    m_status = status;
    m_code->setText(status.code);
    m_code->setAccessibleName(status.code);
    m_rewarded->setText(m_texts.tr("referral.rewarded",
                                   {{QStringLiteral("count"), QString::number(status.rewardedReferrals)}}));
    m_pending->setText(m_texts.tr("referral.pending",
                                  {{QStringLiteral("count"), QString::number(status.pendingReferrals)}}));
    // With zero pending referrals this line disappears, whereas the rewarded line above stays and
    // shows its zero.
    m_pending->setVisible(status.pendingReferrals > 0);
    // The text is written even when the label stays hidden; without a reason it is the unknown
    // one. Only an explicit false makes the label visible.
    m_ineligible->setText(m_texts.tr(
        "referral.ineligible", {{QStringLiteral("reason"), reasonText(m_texts, status.ineligibleReason)}}));
    m_ineligible->setVisible(status.freeCreditsEligible == false);
    // Without a date the && stops before the dereference and the row stays hidden. The test is
    // strict, so at the very moment of canApplyUntil the entry is already closed.
    const bool canApply = status.canApplyUntil && QDateTime::currentDateTimeUtc() < *status.canApplyUntil;
    if (canApply) {
        // The date is shown in the user's time zone: 31 March 23:30 UTC reads as 1 April in a zone
        // two hours ahead. When canApply is false the old text stays, unseen, in the hidden row.
        m_applyUntil->setText(
            m_texts.tr("referral.apply_until",
                       {{QStringLiteral("date"), framework::LocaleFormat::formatDateTimeBySkeleton(
                                                     status.canApplyUntil->toLocalTime(),
                                                     QStringLiteral("yMMMd"), m_texts.language())}}));
    }
    m_applyRow->setVisible(canApply);
}

} // namespace quorvantis::billing

#include "moc_referral_screen.cpp"
