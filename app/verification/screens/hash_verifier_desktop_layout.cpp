/*
 * Lays out the hash verifier for wide windows. The constructor takes the step widgets made by
 * m_steps, wraps each in a numbered section of one card, and then watches the verifier's state.
 * Each state it receives goes to render(), which passes it to the steps and shows only the
 * sections that have something to work on. Clicking restart goes through m_steps as well, so this
 * class never changes the state itself.
 */
#include "verification/screens/hash_verifier_desktop_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verification/verification_providers.h"
#include "verification/widgets/compare_step.h"
#include "verification/widgets/decrypt_step.h"
#include "verification/widgets/fingerprint_step.h"
#include "verification/widgets/import_step.h"
#include "verification/widgets/verification_icons.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/scrollable_column.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

// Used for the page's margins and again in the scroll column's width limit, so the two must change
// together.
constexpr int kPagePadding = 32;

// A frame one pixel high, coloured by its background; the border is turned off so that the style
// draws nothing else in that pixel.
QFrame* stepDivider(const QString& objectName) {
    auto* line = new QFrame();
    line->setObjectName(objectName);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(framework::Palette::lightBorder.name()));
    return line;
}

// "n. " and the step's title above its content; after the first step, a divider above both.
QWidget* section(const QString& objectName, int number, const QString& title, QWidget* content) {
    auto* box = new QWidget();
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The divider belongs to the section it precedes, so hiding a section hides its line too and
    // leaves none dangling.
    if (number > 1) {
        column->addWidget(stepDivider(objectName + QStringLiteral("Divider")));
        column->addSpacing(8);
    }
    // A local copy of the font, so the new size doesn't touch the shared title style.
    QFont heading = framework::TextStyles::title();
    heading.setPixelSize(17);
    // The number is filled in before the title is appended, so a "%1" inside a translated title
    // would stay as it is.
    column->addWidget(framework::textLabel(objectName + QStringLiteral("Title"),
                                           QStringLiteral("%1. ").arg(number) + title, heading,
                                           framework::Palette::ink));
    // The layout makes the box the parent of the step's widget, which from then on is shown,
    // hidden and deleted with its section.
    column->addWidget(content);
    return box;
}

} // namespace

// m_steps comes first because the sections below need its widgets. m_ref is the last member and
// thus the first destroyed, ahead of the steps its callback uses.
HashVerifierDesktopLayout::HashVerifierDesktopLayout(framework::state::ProviderContainer& container,
                                                     const QString& userEmail, framework::TimerSource& timers,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_steps(container, HashVerifierForm::desktop, *this, timers)
    , m_ref(container) {
    setObjectName(QStringLiteral("hashVerifierDesktopLayout"));
    // Texts are read once, here; render() doesn't word the titles again.
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new shell::DesktopSidebar(localisation, shell::SidebarEntry::hashVerifier, userEmail, false);
    row->addWidget(m_sidebar);

    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("hashVerifierDesktopPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    column->setSpacing(8);
    column->addWidget(framework::textLabel(QStringLiteral("hashVerifierDesktopTitle"),
                                           localisation.tr("hash_verifier.title"),
                                           framework::TextStyles::title(), framework::Palette::ink));
    column->addWidget(framework::textLabel(QStringLiteral("hashVerifierDesktopSubtitle"),
                                           localisation.tr("hash_verifier.subtitle"),
                                           framework::TextStyles::body(), framework::Palette::mutedText));
    column->addSpacing(16);

    auto* card = new framework::Card(QStringLiteral("hashVerifierDesktopCard"));
    auto* steps = new QVBoxLayout(card);
    steps->setContentsMargins(28, 28, 28, 24);
    steps->setSpacing(20);
    // This section isn't kept in a member because render() never hides it: importing is possible
    // in every phase.
    steps->addWidget(section(QStringLiteral("hashVerifierDesktopImportSection"), 1,
                             localisation.tr("hash_verifier.import_button"), m_steps.importStep));
    m_fingerprintSection = section(QStringLiteral("hashVerifierDesktopFingerprintSection"), 2,
                                   localisation.tr("hash_verifier.hash_label"), m_steps.fingerprintStep);
    steps->addWidget(m_fingerprintSection);
    m_compareSection = section(QStringLiteral("hashVerifierDesktopCompareSection"), 3,
                               localisation.tr("hash_verifier.compare_title"), m_steps.compareStep);
    steps->addWidget(m_compareSection);
    m_decryptSection = section(QStringLiteral("hashVerifierDesktopDecryptSection"), 4,
                               localisation.tr("hash_verifier.decrypt_title"), m_steps.decryptStep);
    steps->addWidget(m_decryptSection);
    m_restart = new framework::AppButton(QStringLiteral("hashVerifierDesktopRestart"),
                                         localisation.tr("ui.hash_verifier_desktop_layout.recommencer"),
                                         framework::AppButton::Kind::text);
    m_restart->setIcon(VerificationIcons::refresh(framework::AppTheme::primary));
    m_restart->setIconSize(QSize(18, 18));
    // The button is hidden by render() while the phase is idle, so there is something to restart
    // whenever it can be clicked.
    connect(m_restart, &QPushButton::clicked, this, [this] { m_steps.restart(); });
    steps->addWidget(m_restart, 0, Qt::AlignHCenter);
    column->addWidget(card);
    // Takes up the spare height, so a card with few visible sections stays at the top instead of
    // being spread out.
    column->addStretch();
    // The limit covers the page with its margins: 680 + 2 * 32 = 744 px, which leaves the card its
    // 680.
    row->addWidget(framework::scrollableColumn(QStringLiteral("hashVerifierDesktopScroll"), page,
                                               cardMaxWidth + 2 * kPagePadding),
                   1);

    // Registered last, because the callback dereferences the sections and the restart button,
    // which are null until they are built above.
    m_ref.watch(hashVerifierProvider, [this](const HashVerifierState& state) { render(state); });
}

// Visibility is worked out afresh from each state, with no memory of the previous one, so a
// restarted state hides again what an earlier one had shown.
void HashVerifierDesktopLayout::render(const HashVerifierState& state) {
    m_steps.render(state);
    m_fingerprintSection->setVisible(state.computedHash.has_value());
    m_compareSection->setVisible(state.computedHash.has_value());
    // Decryption depends on the file's bytes, not on the fingerprint, so this section can differ
    // from the two above. The numbers are fixed and don't close up when a section is hidden.
    m_decryptSection->setVisible(state.fileBytes.has_value());
    // Shown while computing, when done and after an error, so a failed import can be restarted
    // too.
    m_restart->setVisible(state.hashPhase != HashPhase::idle);
}

// Fills the whole widget with the paper colour, behind the children, which paint after it.
void HashVerifierDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

} // namespace quorvantis::verification

#include "moc_hash_verifier_desktop_layout.cpp"
