#include "dashboards/admin/admin_restricted_page.h"

#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

using framework::Palette;

AdminRestrictedPage::AdminRestrictedPage(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adminRestrictedPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->addStretch();
    auto* column = new QVBoxLayout();
    column->setSpacing(18);
    QFrame* circle = AdminText::box(QStringLiteral("adminRestrictedIconCircle"),
                                    Palette::tint(Palette::alertRed, 0.12f), 60);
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
    text->setMaximumWidth(520);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* back = new QPushButton(localisation.tr("ui.admin_dashboard_screen.retour_au_cockpit"));
    back->setObjectName(QStringLiteral("adminRestrictedBack"));
    back->setCursor(Qt::PointingHandCursor);
    back->setMinimumHeight(48);
    back->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: none; "
                       "border-radius: 14px; padding: 0 28px; }")
            .arg(Palette::white.name(), Palette::ink.name()));
    connect(back, &QPushButton::clicked, this, &AdminRestrictedPage::backRequested);
    column->addSpacing(8);
    column->addWidget(back, 0, Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch();
}

void AdminRestrictedPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::darkColumn);
}

} // namespace quorvantis::dashboards

#include "moc_admin_restricted_page.cpp"
