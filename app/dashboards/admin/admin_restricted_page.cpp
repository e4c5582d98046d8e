/*
 * Shows a centred notice on a dark ground with one button back. The constructor nests three
 * levels: a scroll area filling the page, a content widget inside it, and a column of limited
 * width that holds the icon, the texts and the button. The page decides nothing about access and
 * navigates nowhere; it only emits backRequested.
 */
#include "dashboards/admin/admin_restricted_page.h"

#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

using framework::Palette;

AdminRestrictedPage::AdminRestrictedPage(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adminRestrictedPage"));
    // In a scroll area, which gives the wrapped texts the height their width needs.
    auto* scroll = new QScrollArea();
    // The content follows the viewport's width, which makes the texts wrap instead of running off
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(32, 32, 32, 32);
    // The texts wrap inside a column of a readable width, centred in the page.
    auto* holder = new QWidget();
    holder->setMaximumWidth(520);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // With the matching stretch after the button, this centres the column vertically when there is
    // height to spare.
    column->addStretch();
    QFrame* circle = AdminText::box(QStringLiteral("adminRestrictedIconCircle"),
                                    Palette::tint(Palette::alertRed, 0.12f), 60);
    // Twice the 60 given to box; the two numbers change together to keep the shape a circle.
    circle->setFixedSize(120, 120);
    auto* circleLayout = new QVBoxLayout(circle);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("adminRestrictedIcon"));
    icon->setPixmap(adminGlyphIcon(shell::SidebarGlyph::adminDashboard, Palette::alertRed, 72));
    icon->setAlignment(Qt::AlignCenter);
    circleLayout->addWidget(icon);
    column->addWidget(circle, 0, Qt::AlignHCenter);
    QLabel* title = AdminText::label(QStringLiteral("adminRestrictedTitle"),
                                     localisation.tr("ui.admin_dashboard_screen.acces_strictement_reserve"),
                                     24, QFont::Bold, Palette::white);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    QLabel* text =
        AdminText::label(QStringLiteral("adminRestrictedText"),
                         localisation.tr("ui.admin_dashboard_screen.cette_zone_est_hautement_securisee"), 15,
                         QFont::Normal, Palette::adminRestrictedText);
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* back = new QPushButton(localisation.tr("ui.admin_dashboard_screen.retour_au_cockpit"));
    back->setObjectName(QStringLiteral("adminRestrictedBack"));
    back->setCursor(Qt::PointingHandCursor);
    back->setMinimumHeight(48);
    back->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: none; "
                       "border-radius: 14px; padding: 0 28px; }")
            .arg(Palette::white.name(), Palette::ink.name()));
    // Signal to signal: the click is passed on, and whoever listens to the page does the
    // navigating.
    connect(back, &QPushButton::clicked, this, &AdminRestrictedPage::backRequested);
    column->addSpacing(8);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch();
    outer->addStretch();
    // The holder's stretch of 1 beats the 0 of the empty sides until it reaches its maximum of
    // 520. In 1000 pixels, 64 go to the margins, 520 to the holder and about 208 to each side.
    outer->addWidget(holder, 1);
    outer->addStretch();
    scroll->setWidget(content);
    // Lets the dark ground from paintEvent show behind the white title, which a light viewport
    // would make unreadable.
    AdminText::seeThrough(*scroll);
}

void AdminRestrictedPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::darkColumn);
}

} // namespace quorvantis::dashboards

#include "moc_admin_restricted_page.cpp"
