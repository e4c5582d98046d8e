/*
 * Builds the fixed-width navigation panel from a header, a scrolling list and a user card, stacked
 * once in the constructor and not rebuilt afterwards. The list walks the SidebarEntry table in
 * order, leaves out rows the flags rule out, and gives each remaining row a tap handler that calls
 * into navigate_to_destination with this sidebar as the context. The selected index, e-mail and
 * administrator flag are set at construction and have no setters, so a change of user or
 * destination needs a new sidebar. The panel colour comes from paintEvent, and the parts above it
 * stay transparent to let it through.
 */
#include "shell/sidebar/desktop_sidebar.h"

#include "localisation/localisation.h"
#include "settings/app_settings.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/billing_enabled.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "shell/sidebar/sidebar_entry.h"
#include "shell/sidebar/sidebar_nav_item.h"
#include "shell/widgets/product_icon.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

using framework::Palette;

constexpr int kPadding = 16;
constexpr int kItemSpacing = 8;
// The full distance above the administrator's heading, the column's ordinary spacing included.
constexpr int kAdminGap = 24;
constexpr int kBrandBoxSize = 40;
constexpr int kBrandIconSize = 24;
constexpr int kAvatarRadius = 16;

QString rgba(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour.name(QColor::HexArgb);
}

} // namespace

// The members must be set before the body runs: entries() reads m_selectedIndex and m_isAdmin, and
// footer() reads m_userEmail. The localisation is used only while the labels are built and is not
// kept, so the texts stay in the language of that moment.
DesktopSidebar::DesktopSidebar(const framework::Localisation& localisation, int selectedIndex,
                               const QString& userEmail, bool isAdmin, QWidget* parent)
    : QWidget(parent)
    , m_selectedIndex(selectedIndex)
    , m_userEmail(userEmail)
    , m_isAdmin(isAdmin) {
    setObjectName(QStringLiteral("desktopSidebar"));
    setFixedWidth(panelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header());
    // The list alone has a stretch factor, so it takes the height that the header and the footer
    // leave and scrolls when that is too little.
    layout->addWidget(entries(localisation), 1);
    layout->addWidget(footer());
}

bool DesktopSidebar::isAdministrator(const QString& email) {
    return email == QLatin1String(framework::settings::kAdministratorEmail);
}

QString DesktopSidebar::avatarLetter(const QString& email) {
    return email.isEmpty() ? QStringLiteral("U") : email.left(1).toUpper();
}

// Fills the whole panel by hand, since a plain QWidget subclass does not draw a background of its
// own accord.
void DesktopSidebar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::sidebarPanel);
}

// Returned without a parent, like the widgets of entries() and footer(); adding it to the
// constructor's layout gives it to the sidebar.
QWidget* DesktopSidebar::header() {
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("sidebarHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kPadding + 8, 20, kPadding + 8, 16);
    row->setSpacing(12);
    auto* mark = new QWidget();
    mark->setObjectName(QStringLiteral("sidebarBrandMark"));
    mark->setAttribute(Qt::WA_StyledBackground);
    mark->setFixedSize(kBrandBoxSize, kBrandBoxSize);
    // The rule selects by object name, so the border and background stay off the icon inside. The
    // name set above and the selector must change together, or the box loses its look.
    mark->setStyleSheet(QStringLiteral("#sidebarBrandMark { background: %1; border: 1px solid %2;"
                                       " border-radius: 10px; }")
                            .arg(rgba(Palette::gold, 0.12), rgba(Palette::gold, 0.30)));
    auto* markLayout = new QVBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->addWidget(new ProductIcon(kBrandIconSize, Palette::gold), 0, Qt::AlignCenter);
    row->addWidget(mark);
    auto* name = new framework::PlainLabel(QString::fromLatin1(AppRoot::title));
    name->setObjectName(QStringLiteral("sidebarProductName"));
    name->setFont(framework::TextStyles::sidebarProductName());
    name->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::white.name()));
    row->addWidget(name, 1);
    return header;
}

// Fills a plain column widget with the rows first, then wraps it in the scroll area that is
// returned.
QWidget* DesktopSidebar::entries(const framework::Localisation& localisation) {
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("sidebarEntries"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kPadding, 0, kPadding, 8);
    column->setSpacing(kItemSpacing);
    for (const SidebarEntry& entry : SidebarEntry::all()) {
        if (entry.index == SidebarEntry::billing && !billingEnabled) {
            continue;
        }
        // The heading belongs to the administrator's row and is added just before it, so a sidebar
        // without that row has no stray heading or gap.
        if (entry.index == SidebarEntry::adminDashboard) {
            if (!m_isAdmin) {
                continue;
            }
            // The layout adds its own 8 pixels between neighbouring widgets, so only 24 - 8 = 16
            // are added here to reach the full gap of 24.
            column->addSpacing(kAdminGap - kItemSpacing);
            auto* section = new framework::PlainLabel(localisation.tr("ui.desktop_sidebar.administrateur"));
            section->setObjectName(QStringLiteral("sidebarAdminSection"));
            section->setFont(framework::TextStyles::sidebarSection());
            section->setStyleSheet(
                QStringLiteral("color: %1; padding: 0 16px;").arg(Palette::sidebarMutedIcon.name()));
            column->addWidget(section);
        }
        std::function<void()> onTap;
        QString name;
        // Referral and help share the index onTop, so the index cannot tell them apart; the
        // address in the table can. This works only because the loop takes entries by reference: a
        // copy would match neither, and both rows would fall through to the last branch.
        if (&entry == &SidebarEntry::referral()) {
            name = QStringLiteral("sidebarItemReferral");
            onTap = [this] {
                openReferral(*this);
            };
        } else if (&entry == &SidebarEntry::helpSupport()) {
            name = QStringLiteral("sidebarItemHelp");
            onTap = [this] {
                openHelpSupport(*this);
            };
        } else {
            name = QStringLiteral("sidebarItem%1").arg(entry.index);
            // The index is copied into the handler because the tap comes long after the loop has
            // ended. The sidebar is passed twice: for its selected index and administrator flag,
            // and as the widget from which the navigator is found.
            onTap = [this, index = entry.index] {
                navigateToDestination(*this, *this, index);
            };
        }
        // Excluding onTop keeps referral and help from both lighting up if a host passes that
        // value as its selected index.
        const bool selected = entry.index != SidebarEntry::onTop && entry.index == m_selectedIndex;
        auto* item =
            new SidebarNavItem(entry.glyph, localisation.tr(entry.labelKey), selected, std::move(onTap));
        item->setObjectName(name);
        column->addWidget(item);
    }
    // Takes up the spare height when the rows are shorter than the viewport, so they stay at the
    // top instead of spreading out.
    column->addStretch(1);

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("sidebarList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    // The panel shows through: the scroll area fills its widget with the window colour otherwise.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which switches the background filling of its widget on.
    list->setAutoFillBackground(false);
    // The arrow buttons get no height and the track no background, which leaves a slim handle. Its
    // 3 pixel radius is half the 6 pixel width, so the ends are round.
    scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
            " QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
            " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(rgba(Palette::white, 0.15)));
    return scroll;
}

// The outer widget only supplies the margins around the card, so the card's border stays clear of
// the panel's edges.
QWidget* DesktopSidebar::footer() {
    auto* outer = new QWidget();
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(kPadding, 4, kPadding, kPadding);
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("sidebarUserCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#sidebarUserCard { background: %1; border: 1px solid %2;"
                                       " border-radius: 12px; }")
                            .arg(rgba(Palette::white, 0.03), rgba(Palette::white, 0.05)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* avatar = new framework::PlainLabel(avatarLetter(m_userEmail));
    avatar->setObjectName(QStringLiteral("sidebarAvatar"));
    // A square of 32 pixels with a corner radius of 16 shows as a circle; both values come from
    // kAvatarRadius and must stay in this ratio.
    avatar->setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFont(framework::TextStyles::sidebarAvatar());
    // The first arg call fills %1 and %2 together from strings; the radius is a number and needs a
    // call of its own for %3.
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px;")
                              .arg(rgba(Palette::gold, 0.12), Palette::gold.name())
                              .arg(kAvatarRadius));
    row->addWidget(avatar);
    auto* email = new framework::ElidedLabel(m_userEmail);
    email->setObjectName(QStringLiteral("sidebarUserEmail"));
    email->setFont(framework::TextStyles::sidebarEmail());
    email->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::sidebarMutedText.name()));
    // The address gets the width left beside the avatar, roughly 280 - 32 - 24 - 32 - 12 = 180
    // pixels, and is shortened when it needs more.
    row->addWidget(email, 1);
    outerLayout->addWidget(card);
    return outer;
}

} // namespace quorvantis::shell

#include "moc_desktop_sidebar.cpp"
