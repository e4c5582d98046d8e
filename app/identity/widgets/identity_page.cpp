/*
 * Builds the frame shared by the identity screens as three stacked parts: an optional bar, a
 * scroll area and a footer. The constructor creates the parts and keeps only the layouts of the
 * content and the footer, which callers fill through column() and footer(). Each resize recomputes
 * the side margins of both layouts together, so the footer stays aligned with the column. The
 * title and subtitle helpers only make styled labels; placing them is left to the caller.
 */
#include "identity/widgets/identity_page.h"

#include "identity/widgets/identity_icons.h"
#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::identity {

namespace {

constexpr int kPadding = 24;

} // namespace

IdentityPage::IdentityPage(const QString& prefix, const framework::Localisation& localisation, bool withBack,
                           QWidget* parent)
    : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    if (withBack) {
        auto* bar = new QWidget();
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 8, 8, 0);
        auto* back = new QToolButton();
        back->setObjectName(prefix + QStringLiteral("Back"));
        back->setIcon(IdentityIcons::back(framework::Palette::ink, localisation.layoutDirection()));
        back->setIconSize(QSize(20, 20));
        back->setAutoRaise(true);
        back->setCursor(Qt::PointingHandCursor);
        back->setAccessibleName(localisation.tr("sovereignty.navigation.back"));
        back->setToolTip(back->accessibleName());
        connect(back, &QToolButton::clicked, this, [this] {
            // The navigator is looked up at the click, not at construction, because the page may
            // get its place in the widget tree later. Without one the click does nothing.
            if (auto* navigator = framework::Navigator::of(this)) {
                navigator->pop();
            }
        });
        row->addWidget(back);
        row->addStretch();
        page->addWidget(bar);
    }

    auto* content = new QWidget();
    content->setObjectName(prefix + QStringLiteral("Column"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(0);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so that wrapped labels break their lines
    // instead of widening the page.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the automatic background of the content on.
    scroll->widget()->setAutoFillBackground(false);
    // The stretch gives the spare height to the scroll area; the footer keeps its own height.
    page->addWidget(scroll, 1);

    auto* footer = new QWidget();
    footer->setObjectName(prefix + QStringLiteral("Footer"));
    m_footer = new QVBoxLayout(footer);
    m_footer->setContentsMargins(kPadding, 8, kPadding, kPadding);
    m_footer->setSpacing(12);
    page->addWidget(footer);
}

// Side margins never drop below kPadding. A width of 1000 gives 220 - 24 + 24 = 220 on each side
// and leaves 560 for the column; a width of 600 gives 20 - 24, raised to 0, so the margin is 24
// and the column gets 552.
void IdentityPage::resizeEvent(QResizeEvent* event) {
    // Beyond the column's width the room is shared equally on both sides, for the content and the footer.
    const int side = std::max(0, (width() - maxColumnWidth) / 2 - kPadding) + kPadding;
    m_column->setContentsMargins(side, kPadding, side, kPadding);
    m_footer->setContentsMargins(side, 8, side, kPadding);
    QWidget::resizeEvent(event);
}

// The label is returned without a parent: it belongs to the caller until a layout takes it in.
framework::PlainLabel* IdentityPage::title(const QString& objectName, const QString& text) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    QFont font = framework::TextStyles::title();
    font.setPixelSize(24);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(framework::AppTheme::onSurface.name()));
    return label;
}

framework::PlainLabel* IdentityPage::subtitle(const QString& objectName, const QString& text) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(framework::TextStyles::body());
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::mutedText.name()));
    return label;
}

} // namespace quorvantis::identity

#include "moc_identity_page.cpp"
