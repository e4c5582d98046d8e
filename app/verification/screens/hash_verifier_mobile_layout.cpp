/*
 * Lays out the hash verifier for narrow screens: an app bar with the restart button above a
 * scrolling column of numbered cards. The constructor places the widgets made by m_steps into the
 * cards and then watches the verifier's state. Each state it receives reaches render(), which
 * updates the steps first and then shows or hides the cards and the button. Restarting goes
 * through m_steps, and the screen follows from the state that results.
 */
#include "verification/screens/hash_verifier_mobile_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verification/verification_providers.h"
#include "verification/widgets/compare_step.h"
#include "verification/widgets/decrypt_step.h"
#include "verification/widgets/fingerprint_step.h"
#include "verification/widgets/import_step.h"
#include "verification/widgets/verification_icons.h"
#include "widgets/card.h"
#include "widgets/icon_badge.h"
#include "widgets/page_app_bar.h"
#include "widgets/scrollable_column.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

// Both the badge's own diameter and its fixed size, which keeps the layout from stretching the
// circle.
constexpr int kBadgeDiameter = 28;
// Limits the column on wider screens; unlike the desktop limit, it includes the column's side
// margins, so the cards get at most 720 - 2 * 16 = 688 px.
constexpr int kBodyMaxWidth = 720;

// A card headed by the step's number in a dark gold badge (white on the light gold reads poorly) beside its
// title.
framework::Card* stepCard(const QString& objectName, int number, const QString& title, QWidget* content) {
    auto* card = new framework::Card(objectName);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    // The badge carries the number, so the title beside it is shown without one.
    auto* badge = new framework::IconBadge(QString::number(number), kBadgeDiameter,
                                           framework::AppTheme::primary, framework::Palette::white);
    badge->setObjectName(objectName + QStringLiteral("Badge"));
    badge->setFixedSize(kBadgeDiameter, kBadgeDiameter);
    header->addWidget(badge, 0, Qt::AlignVCenter);
    // Copied before resizing, which leaves the shared title style alone.
    QFont heading = framework::TextStyles::title();
    heading.setPixelSize(16);
    // The stretch gives the title the rest of the line and keeps the badge at the left edge.
    header->addWidget(
        framework::textLabel(objectName + QStringLiteral("Title"), title, heading, framework::Palette::ink),
        1);
    column->addLayout(header);
    // Adding the step's widget reparents it to the card, so hiding the card hides the step as
    // well.
    column->addWidget(content);
    return card;
}

} // namespace

// m_steps must be constructed before the body runs, since the cards are filled with its widgets.
// The container is also read here for the localisation, whose texts are set once and not refreshed
// by render().
HashVerifierMobileLayout::HashVerifierMobileLayout(framework::state::ProviderContainer& container,
                                                   framework::TimerSource& timers, QWidget* parent)
    : QWidget(parent)
    , m_steps(container, HashVerifierForm::mobile, *this, timers)
    , m_ref(container) {
    setObjectName(QStringLiteral("hashVerifierMobileLayout"));
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new framework::PageAppBar(QStringLiteral("hashVerifierMobile"),
                                          localisation.tr("hash_verifier.title"),
                                          localisation.tr("ui.page_app_bar.retour"));
    m_restart = new QToolButton();
    m_restart->setObjectName(QStringLiteral("hashVerifierMobileRestart"));
    m_restart->setIcon(VerificationIcons::refresh(framework::Palette::ink));
    m_restart->setIconSize(QSize(22, 22));
    m_restart->setAutoRaise(true);
    m_restart->setCursor(Qt::PointingHandCursor);
    // The button shows only an icon, so the tooltip is what explains it to someone using a mouse.
    m_restart->setToolTip(localisation.tr("ui.hash_verifier_desktop_layout.recommencer"));
    // Without any text on the button, a screen reader needs this name to announce it.
    m_restart->setAccessibleName(localisation.tr("ui.hash_verifier_desktop_layout.recommencer"));
    // Only asks the steps to restart; hiding the button and the cards is left to render().
    connect(m_restart, &QToolButton::clicked, this, [this] { m_steps.restart(); });
    bar->addTrailing(m_restart);
    page->addWidget(bar);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("hashVerifierMobileBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    column->addWidget(framework::textLabel(QStringLiteral("hashVerifierMobileSubtitle"),
                                           localisation.tr("hash_verifier.subtitle"),
                                           framework::TextStyles::body(), framework::Palette::mutedText));
    // No member keeps this card, as it stays visible in every state and render() has no need of
    // it.
    column->addWidget(stepCard(QStringLiteral("hashVerifierMobileImportCard"), 1,
                               localisation.tr("hash_verifier.import_button"), m_steps.importStep));
    // Kept in a member, like the two cards after it, so that render() can switch its visibility.
    m_fingerprintCard = stepCard(QStringLiteral("hashVerifierMobileFingerprintCard"), 2,
                                 localisation.tr("hash_verifier.hash_label"), m_steps.fingerprintStep);
    column->addWidget(m_fingerprintCard);
    m_compareCard = stepCard(QStringLiteral("hashVerifierMobileCompareCard"), 3,
                             localisation.tr("hash_verifier.compare_title"), m_steps.compareStep);
    column->addWidget(m_compareCard);
    m_decryptCard = stepCard(QStringLiteral("hashVerifierMobileDecryptCard"), 4,
                             localisation.tr("hash_verifier.decrypt_title"), m_steps.decryptStep);
    column->addWidget(m_decryptCard);
    // Absorbs the free height below the last visible card, so the cards keep their natural height
    // when some are hidden.
    column->addStretch();
    // The stretch gives the scroll area all the height left under the bar, which itself stays in
    // place while the body scrolls.
    page->addWidget(
        framework::scrollableColumn(QStringLiteral("hashVerifierMobileScroll"), body, kBodyMaxWidth), 1);

    // Has to follow the building of the cards and the button, because the callback uses them
    // without checking for null.
    m_ref.watch(hashVerifierProvider, [this](const HashVerifierState& state) { render(state); });
}

// Handles each state on its own: going back to one without a fingerprint or bytes hides the cards
// again.
void HashVerifierMobileLayout::render(const HashVerifierState& state) {
    m_steps.render(state);
    // Any phase but idle offers a restart, including a computation under way and a failed one.
    m_restart->setVisible(state.hashPhase != HashPhase::idle);
    // The fingerprint and its comparison appear together, since there is nothing to compare before
    // a hash exists.
    m_fingerprintCard->setVisible(state.computedHash.has_value());
    m_compareCard->setVisible(state.computedHash.has_value());
    // Needs the file's bytes rather than its hash, so a state with only a fingerprint leaves this
    // card hidden.
    m_decryptCard->setVisible(state.fileBytes.has_value());
}

// Paints the page colour over the full area, so the gaps between the cards don't depend on what
// the parent draws.
void HashVerifierMobileLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

} // namespace quorvantis::verification

#include "moc_hash_verifier_mobile_layout.cpp"
