/*
 * Shows a centred card that names a part of the system and says it is not available, in one of two
 * arrangements chosen by the entry's index. An entry marked onTop gets the card alone with a back
 * button. Any other gets a wide and a narrow version, both built at once and handed to
 * ResponsiveLayout, and only the wide one contains the sidebar. The narrow version's button still
 * works through that sidebar, so the two belong together.
 */
#include "shell/sidebar/placeholder_screen.h"

#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

constexpr int kNoticeMaxWidth = 480;
constexpr int kPagePadding = 24;

// The label has no parent until the caller adds it to a layout.
framework::PlainLabel* text(const QString& objectName, const QString& content, const QFont& font,
                            const QColor& colour) {
    auto* label = new framework::PlainLabel(content);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

} // namespace

// The entry and the localisation are kept as references, so both must outlive the screen; an entry
// from the SidebarEntry table does.
PlaceholderScreen::PlaceholderScreen(const framework::Localisation& localisation, const SidebarEntry& entry,
                                     const QString& userEmail, bool isAdmin, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_localisation(localisation) {
    setObjectName(QStringLiteral("placeholderScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Leaving here keeps m_sidebar null, which is why this branch must not ask for Way::cockpit:
    // that button dereferences the sidebar.
    if (entry.index == SidebarEntry::onTop) {
        layout->addWidget(notice(Way::back));
        return;
    }
    auto* desktop = new QWidget();
    desktop->setObjectName(QStringLiteral("placeholderDesktop"));
    auto* row = new QHBoxLayout(desktop);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The entry's own index is passed as the selected one, so the sidebar highlights this
    // destination and ignores a tap on it.
    m_sidebar = new DesktopSidebar(m_localisation, entry.index, userEmail, isAdmin);
    row->addWidget(m_sidebar);
    row->addWidget(notice(Way::none), 1);
    // The cockpit's own placeholder gets no button: navigateToDestination does nothing for the
    // index already selected, so the button would have no effect.
    QWidget* mobile = notice(entry.index == SidebarEntry::cockpit ? Way::none : Way::cockpit);
    // Replaces the name that notice() gave, so the narrow page can be told from the wide one,
    // which keeps placeholderPage.
    mobile->setObjectName(QStringLiteral("placeholderMobile"));
    layout->addWidget(new ResponsiveLayout(mobile, desktop));
}

void PlaceholderScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

// Builds a new page on every call, because a widget can sit in only one layout and a destination
// needs two. The way decides which button, if any, stands under the message.
QWidget* PlaceholderScreen::notice(Way way) {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("placeholderPage"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    // This stretch and the equal one at the end share the spare height and centre the card
    // vertically.
    pageLayout->addStretch();

    auto* card = new framework::Card(QStringLiteral("placeholderCard"));
    card->setMaximumWidth(kNoticeMaxWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(12);
    column->addWidget(text(QStringLiteral("placeholderTitle"), m_localisation.tr(m_entry.labelKey),
                           framework::TextStyles::title(), framework::Palette::ink));
    column->addWidget(text(QStringLiteral("placeholderMessage"),
                           m_localisation.tr("ui.placeholder_screen.pas_dans_cette_version"),
                           framework::TextStyles::body(), framework::Palette::mutedText));
    if (way == Way::back) {
        column->addSpacing(8);
        auto* back = new framework::AppButton(QStringLiteral("placeholderBack"),
                                              m_localisation.tr("ui.placeholder_screen.retour"),
                                              framework::AppButton::Kind::outlined);
        connect(back, &QPushButton::clicked, this, [this] {
            // The navigator is looked up at the click because the screen is built before it is
            // pushed and has none at that point. Without one the click does nothing.
            if (auto* navigator = framework::Navigator::of(this)) {
                navigator->pop();
            }
        });
        column->addWidget(back, 0, Qt::AlignHCenter);
    } else if (way == Way::cockpit) {
        column->addSpacing(8);
        auto* cockpit = new framework::AppButton(QStringLiteral("placeholderCockpit"),
                                                 m_localisation.tr("ui.placeholder_screen.retour_au_cockpit"),
                                                 framework::AppButton::Kind::outlined);
        // The narrow layout has no sidebar of its own: it leads home as the wide one's first entry does.
        connect(cockpit, &QPushButton::clicked, this,
                [this] { navigateToDestination(*m_sidebar, *this, SidebarEntry::cockpit); });
        column->addWidget(cockpit, 0, Qt::AlignHCenter);
    }
    // Centred, as wide as it may be up to its maximum.
    auto* centre = new QHBoxLayout();
    // The card gets 10 of 12 parts of the width until it reaches its maximum. A window 360 wide
    // leaves 312 inside the margins and a card of about 260; from 576 inside, the card stays at
    // 480 and the sides take the rest.
    centre->addStretch(1);
    centre->addWidget(card, 10);
    centre->addStretch(1);
    pageLayout->addLayout(centre);
    pageLayout->addStretch();
    return page;
}

} // namespace quorvantis::shell

#include "moc_placeholder_screen.cpp"
